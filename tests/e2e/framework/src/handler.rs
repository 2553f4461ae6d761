use std::future::Future;

use crate::dev::BoxFuture;
use crate::web::FromRequest;
use crate::{HttpRequest, HttpResponse, Responder};

/// An async function that can serve a resource: one whose parameters (up to
/// three) are all extractors. `Args` is the tuple of the parameter types.
pub trait Handler<Args>: 'static {
    fn call(&self, req: HttpRequest) -> BoxFuture<HttpResponse>;
}

macro_rules! handler_for {
    ($($arg:ident),*) => {
        impl<F, Fut, $($arg: FromRequest),*> Handler<($($arg,)*)> for F
        where
            F: Fn($($arg),*) -> Fut + 'static,
            Fut: Future + 'static,
            Fut::Output: Responder,
        {
            #[allow(non_snake_case)]
            fn call(&self, req: HttpRequest) -> BoxFuture<HttpResponse> {
                $(
                    let $arg = match $arg::from_request(&req) {
                        Ok(value) => value,
                        Err(answer) => return Box::pin(async move { answer }),
                    };
                )*
                let future = (self)($($arg),*);
                Box::pin(async move { future.await.respond_to(&req) })
            }
        }
    };
}

handler_for!();
handler_for!(A);
handler_for!(A, B);
handler_for!(A, B, C);
