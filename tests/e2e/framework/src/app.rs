use std::any::Any;
use std::rc::Rc;

use crate::dev::{AppService, HttpServiceFactory};
use crate::web::Data;
use crate::{HttpRequest, HttpResponse};

/// An application: services registered in order, and a dispatcher that runs
/// one request through them in-process.
#[derive(Default)]
pub struct App {
    config: AppService,
    data: Vec<Rc<dyn Any>>,
}

/// One row of an application's route table.
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct RouteInfo {
    pub name: Option<String>,
    pub pattern: String,
    /// What the resource's guards check: the method guard first, then the
    /// guards of `guard = "..."` options ("if path::to::function").
    pub guards: Vec<String>,
}

impl App {
    pub fn new() -> App {
        App::default()
    }

    /// Registers state that handlers take as a `web::Data<T>` parameter.
    pub fn app_data<T: 'static>(mut self, data: Data<T>) -> App {
        self.data.push(Rc::new(data));
        self
    }

    pub fn service<F: HttpServiceFactory>(mut self, factory: F) -> App {
        factory.register(&mut self.config);
        self
    }

    /// The first resource whose pattern matches the path and whose guards
    /// all accept the request answers it, through its middleware; without
    /// one the answer is 404.
    pub async fn call(&self, mut req: HttpRequest) -> HttpResponse {
        req.app_data = self.data.clone();
        for resource in &self.config.resources {
            if let Some(match_info) = resource.match_path(&req.path) {
                if resource.accepts(&req) {
                    req.match_info = match_info;
                    return (resource.service())(req).await;
                }
            }
        }
        HttpResponse::NotFound().body("no resource answers")
    }

    /// The registered resources, in order.
    pub fn routes(&self) -> Vec<RouteInfo> {
        let info = |r: &crate::Resource| RouteInfo {
            name: r.resource_name().map(str::to_string),
            pattern: r.pattern().to_string(),
            guards: r.guard_descriptions(),
        };
        self.config.resources.iter().map(info).collect()
    }

    /// The patterns of the registered resources, in order.
    pub fn patterns(&self) -> Vec<&str> {
        self.config.resources.iter().map(|r| r.pattern()).collect()
    }

    /// The pattern of the resource registered under `name`.
    pub fn url_for(&self, name: &str) -> Option<&str> {
        let found = self
            .config
            .resources
            .iter()
            .find(|r| r.resource_name() == Some(name));
        found.map(|r| r.pattern())
    }
}

/// Matches a path against a pattern of static segments, "{name}" or
/// "{name:regex}" segments (any non-empty segment; the expression is not
/// checked here) and a final "{name}*" that takes the rest of the path.
pub(crate) fn match_pattern(pattern: &str, path: &str) -> Option<Vec<(String, String)>> {
    let pattern_segments: Vec<&str> = pattern.split('/').collect();
    let path_segments: Vec<&str> = path.split('/').collect();
    let mut info = Vec::new();
    for (i, segment) in pattern_segments.iter().enumerate() {
        let dynamic = segment.strip_prefix('{');
        if let Some(tail) = dynamic.and_then(|s| s.strip_suffix("}*")) {
            if i + 1 == pattern_segments.len() && path_segments.len() >= i {
                info.push((
                    tail.to_string(),
                    path_segments[i.min(path_segments.len())..].join("/"),
                ));
                return Some(info);
            }
        }
        let actual = path_segments.get(i)?;
        match dynamic.and_then(|s| s.strip_suffix('}')) {
            Some(name) if !actual.is_empty() => {
                let name = name.split(':').next().unwrap_or(name);
                info.push((name.to_string(), actual.to_string()));
            }
            _ if segment == actual => {}
            _ => return None,
        }
    }
    if pattern_segments.len() == path_segments.len() {
        Some(info)
    } else {
        None
    }
}
