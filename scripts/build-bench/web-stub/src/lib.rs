//! The framework items that the route attributes' output names, and an `App`
//! that lists what was registered; both macro crates of the build benchmark
//! expand against these.

pub mod dev {
    /// What a generated handler struct implements.
    pub trait HttpServiceFactory {
        fn register(self, config: &mut AppService);
    }

    impl HttpServiceFactory for crate::Resource {
        fn register(self, config: &mut AppService) {
            config.routes.push(self);
        }
    }

    #[derive(Default)]
    pub struct AppService {
        pub(crate) routes: Vec<crate::Resource>,
    }
}

pub mod guard {
    /// A method guard: the method's name.
    pub struct Guard(pub &'static str);

    macro_rules! method_guards {
        ($($name:ident $text:literal),*) => {
            $(#[allow(non_snake_case)] pub fn $name() -> Guard { Guard($text) })*
        };
    }
    method_guards!(Get "GET", Post "POST", Put "PUT", Delete "DELETE", Patch "PATCH", Head "HEAD",
                   Options "OPTIONS", Connect "CONNECT", Trace "TRACE");
}

pub struct Resource {
    path: String,
    name: String,
    methods: Vec<&'static str>,
}

impl Resource {
    pub fn new(path: &str) -> Resource {
        Resource { path: path.to_string(), name: String::new(), methods: Vec::new() }
    }
    pub fn name(mut self, name: &str) -> Resource {
        self.name = name.to_string();
        self
    }
    pub fn guard(mut self, guard: guard::Guard) -> Resource {
        self.methods.push(guard.0);
        self
    }
    pub fn to<F, R>(self, _handler: F) -> Resource
    where
        F: Fn() -> R + 'static,
        R: std::future::Future<Output = HttpResponse>,
    {
        self
    }
}

pub struct HttpResponse;

impl HttpResponse {
    #[allow(non_snake_case)]
    pub fn Ok() -> HttpResponse {
        HttpResponse
    }
}

#[derive(Default)]
pub struct App {
    config: dev::AppService,
}

impl App {
    pub fn new() -> App {
        App::default()
    }
    pub fn service<F: dev::HttpServiceFactory>(mut self, factory: F) -> App {
        factory.register(&mut self.config);
        self
    }
    /// "METHOD PATH NAME" of each registered route.
    pub fn routes(&self) -> Vec<String> {
        self.config
            .routes
            .iter()
            .map(|r| format!("{} {} {}", r.methods.join(","), r.path, r.name))
            .collect()
    }
}
