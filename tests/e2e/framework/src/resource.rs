use std::rc::Rc;

use crate::dev::{Next, Service, Transform};
use crate::guard::{Guard, GuardContext};
use crate::{Handler, HttpRequest, HttpResponse};

/// One path with its guards, middleware and handler.
pub struct Resource {
    pattern: String,
    name: Option<String>,
    guards: Vec<Box<dyn Guard>>,
    wrappers: Vec<Rc<dyn Transform>>,
    handler: Option<Service>,
}

impl Resource {
    pub fn new(pattern: &str) -> Resource {
        Resource {
            pattern: pattern.to_string(),
            name: None,
            guards: Vec::new(),
            wrappers: Vec::new(),
            handler: None,
        }
    }

    pub fn name(mut self, name: &str) -> Resource {
        self.name = Some(name.to_string());
        self
    }

    pub fn guard<G: Guard>(mut self, guard: G) -> Resource {
        self.guards.push(Box::new(guard));
        self
    }

    /// Wraps everything registered so far: the middleware given last runs first.
    pub fn wrap<M: Transform>(mut self, middleware: M) -> Resource {
        self.wrappers.push(Rc::new(middleware));
        self
    }

    pub fn to<F: Handler<Args>, Args>(mut self, handler: F) -> Resource {
        let handler = Rc::new(handler);
        self.handler = Some(Rc::new(move |req| handler.call(req)));
        self
    }

    pub fn pattern(&self) -> &str {
        &self.pattern
    }

    pub fn resource_name(&self) -> Option<&str> {
        self.name.as_deref()
    }

    /// What each guard checks, in registration order.
    pub fn guard_descriptions(&self) -> Vec<String> {
        self.guards.iter().map(|g| g.describe()).collect()
    }

    /// The dynamic segments' values when the path matches the pattern.
    pub(crate) fn match_path(&self, path: &str) -> Option<Vec<(String, String)>> {
        crate::app::match_pattern(&self.pattern, path)
    }

    pub(crate) fn accepts(&self, req: &HttpRequest) -> bool {
        let ctx = GuardContext { req };
        self.guards.iter().all(|g| g.check(&ctx))
    }

    /// The handler inside all of its middleware.
    pub(crate) fn service(&self) -> Service {
        let mut service: Service = match &self.handler {
            Some(handler) => handler.clone(),
            None => Rc::new(|_| Box::pin(async { HttpResponse::NotFound().finish() })),
        };
        for wrapper in &self.wrappers {
            let wrapper = wrapper.clone();
            let inner = service;
            service = Rc::new(move |req| {
                wrapper.call(
                    req,
                    Next {
                        service: inner.clone(),
                    },
                )
            });
        }
        service
    }
}
