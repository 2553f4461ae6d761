//! What services and middleware are made of.

use std::future::Future;
use std::pin::Pin;
use std::rc::Rc;

use crate::resource::Resource;
use crate::{HttpRequest, HttpResponse};

pub type BoxFuture<T> = Pin<Box<dyn Future<Output = T>>>;

/// A service as the dispatcher calls it: a request in, a response out.
pub type Service = Rc<dyn Fn(HttpRequest) -> BoxFuture<HttpResponse>>;

/// Something that can register itself with an application: a resource, or a
/// handler struct that a route attribute generated.
pub trait HttpServiceFactory {
    fn register(self, config: &mut AppService);
}

impl HttpServiceFactory for Resource {
    fn register(self, config: &mut AppService) {
        config.resources.push(self);
    }
}

/// The registration context: the resources of an application, in order.
#[derive(Default)]
pub struct AppService {
    pub(crate) resources: Vec<Resource>,
}

/// Middleware: gets each request before the service it wraps, and calls
/// `next` to go on (or answers by itself).
pub trait Transform: 'static {
    fn call(&self, req: HttpRequest, next: Next) -> BoxFuture<HttpResponse>;
}

/// The rest of the chain behind a middleware.
pub struct Next {
    pub(crate) service: Service,
}

impl Next {
    pub fn call(self, req: HttpRequest) -> BoxFuture<HttpResponse> {
        (self.service)(req)
    }
}
