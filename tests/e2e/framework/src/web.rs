//! Extractors: what a handler's parameters are made from.

use std::any::Any;
use std::fmt;
use std::ops::Deref;
use std::rc::Rc;

use crate::{HttpRequest, HttpResponse};

/// A handler parameter that the request provides. An extractor that cannot
/// be made answers the request itself (a 404 for a path segment that does not
/// parse, a 500 for state that was never registered).
pub trait FromRequest: Sized {
    fn from_request(req: &HttpRequest) -> Result<Self, HttpResponse>;
}

impl FromRequest for HttpRequest {
    fn from_request(req: &HttpRequest) -> Result<Self, HttpResponse> {
        Ok(req.clone())
    }
}

/// The request body as text.
impl FromRequest for String {
    fn from_request(req: &HttpRequest) -> Result<Self, HttpResponse> {
        Ok(req.body().to_string())
    }
}

/// The value of the matched pattern's dynamic segments, parsed: `Path<T>` for
/// a pattern with one segment, `Path<(A, B)>` for two, in pattern order.
#[derive(Debug, Clone, PartialEq, Eq)]
pub struct Path<T>(T);

impl<T> Path<T> {
    pub fn into_inner(self) -> T {
        self.0
    }
}

impl<T> Deref for Path<T> {
    type Target = T;
    fn deref(&self) -> &T {
        &self.0
    }
}

impl<T: fmt::Display> fmt::Display for Path<T> {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        self.0.fmt(f)
    }
}

/// One dynamic segment's value, parsed from its text.
pub trait FromSegment: Sized {
    fn from_segment(text: &str) -> Option<Self>;
}

macro_rules! from_segment_by_parse {
    ($($t:ty),*) => {$(
        impl FromSegment for $t {
            fn from_segment(text: &str) -> Option<Self> {
                text.parse().ok()
            }
        }
    )*};
}

from_segment_by_parse!(String, u8, u16, u32, u64, usize, i32, i64);

/// Values made from the dynamic segments' texts, in pattern order.
pub trait FromSegments: Sized {
    fn from_segments(values: &[&str]) -> Option<Self>;
}

impl<T: FromSegment> FromSegments for T {
    fn from_segments(values: &[&str]) -> Option<Self> {
        match values {
            [one] => T::from_segment(one),
            _ => None,
        }
    }
}

impl<A: FromSegment, B: FromSegment> FromSegments for (A, B) {
    fn from_segments(values: &[&str]) -> Option<Self> {
        match values {
            [a, b] => Some((A::from_segment(a)?, B::from_segment(b)?)),
            _ => None,
        }
    }
}

impl<T: FromSegments> FromRequest for Path<T> {
    fn from_request(req: &HttpRequest) -> Result<Self, HttpResponse> {
        let values: Vec<&str> = req.match_info.iter().map(|(_, v)| v.as_str()).collect();
        T::from_segments(&values)
            .map(Path)
            .ok_or_else(|| HttpResponse::NotFound().body("path segment does not parse"))
    }
}

/// Application state registered with `App::app_data`, shared by all requests.
pub struct Data<T: ?Sized>(Rc<T>);

impl<T> Data<T> {
    pub fn new(state: T) -> Data<T> {
        Data(Rc::new(state))
    }
}

impl<T: ?Sized> Clone for Data<T> {
    fn clone(&self) -> Self {
        Data(self.0.clone())
    }
}

impl<T: ?Sized> Deref for Data<T> {
    type Target = T;
    fn deref(&self) -> &T {
        &self.0
    }
}

impl<T: 'static> FromRequest for Data<T> {
    fn from_request(req: &HttpRequest) -> Result<Self, HttpResponse> {
        let found = req
            .app_data
            .iter()
            .find_map(|d| d.downcast_ref::<Data<T>>());
        found.cloned().ok_or_else(|| {
            HttpResponse::InternalServerError().body(format!(
                "no state of type {} registered",
                std::any::type_name::<T>()
            ))
        })
    }
}

/// The state values of an application, each a `Data<T>` behind `Any`.
pub(crate) type AppData = Vec<Rc<dyn Any>>;
