use std::future::Future;

use crate::dev::BoxFuture;
use crate::{HttpRequest, HttpResponse, Responder};

/// An async function that can serve a resource: one without parameters, or
/// one that takes the request. `Args` only tells the two kinds apart.
pub trait Handler<Args>: 'static {
    fn call(&self, req: HttpRequest) -> BoxFuture<HttpResponse>;
}

impl<F, Fut> Handler<()> for F
where
    F: Fn() -> Fut + 'static,
    Fut: Future + 'static,
    Fut::Output: Responder,
{
    fn call(&self, req: HttpRequest) -> BoxFuture<HttpResponse> {
        let future = (self)();
        Box::pin(async move { future.await.respond_to(&req) })
    }
}

impl<F, Fut> Handler<(HttpRequest,)> for F
where
    F: Fn(HttpRequest) -> Fut + 'static,
    Fut: Future + 'static,
    Fut::Output: Responder,
{
    fn call(&self, req: HttpRequest) -> BoxFuture<HttpResponse> {
        let future = (self)(req.clone());
        Box::pin(async move { future.await.respond_to(&req) })
    }
}
