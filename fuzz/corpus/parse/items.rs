#!/usr/bin/env run-cargo-script
//! A sample of item syntax for the parser's round-trip test.
#![allow(dead_code, unused)]
#![cfg_attr(feature = "nightly", feature(never_type))]

extern crate alloc;
extern crate core as kernel;

use std::collections::{hash_map::Entry, HashMap};
use std::fmt::{self, Display, Write as _};
pub(crate) use self::inner::*;

/// A unit struct.
#[derive(Debug, Clone, Copy, PartialEq, Eq, Hash, Default)]
pub struct Unit;

pub struct Pair<A, B = u8>(pub A, pub(crate) B)
where
    A: Clone;

#[repr(C)]
struct Fields<'a, T: ?Sized + 'a, const N: usize = { 2 + 1 }> {
    pub name: &'a str,
    data: [u8; N],
    rest: Box<T>,
}

enum Shape<T> {
    Circle { r: f64 },
    Rect(f64, f64),
    Empty = 3,
    Other(T),
}

union Bits {
    f: f32,
    u: u32,
}

type Callback<'a> = Box<dyn Fn(&'a str) -> Result<(), Box<dyn std::error::Error>> + Send + 'a>;
type Assoc<T> where T: Iterator = <T as Iterator>::Item;

const LIMIT: usize = 1 << 10;
const _: () = assert!(LIMIT > 0);
static NAME: &str = "sample";
static mut COUNTER: u32 = 0;

pub trait Named: Display + Sized where Self: 'static {
    const KIND: &'static str;
    type Output: Default;
    fn name(&self) -> String;
    fn describe(&self) -> String {
        format!("{} {}", Self::KIND, self.name())
    }
    async fn later(&self) {}
}

unsafe trait Raw {}
pub unsafe auto trait Marker {}

impl<T: Display> Named for Pair<T, u8>
where
    T: Clone + 'static,
{
    const KIND: &'static str = "pair";
    type Output = ();

    #[inline]
    fn name(&self) -> String {
        #![allow(clippy::all)]
        self.0.to_string()
    }
}

impl<A, B> Display for Pair<A, B> where A: Clone {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        write!(f, "pair")
    }
}

unsafe impl Raw for Unit {}
impl !Send for Bits {}
impl<const N: usize> Fields<'static, str, N> {
    pub const fn len(&self) -> usize {
        N
    }
}

extern "C" {
    fn abs(input: i32) -> i32;
    fn printf(format: *const u8, ...) -> i32;
    static errno: i32;
}

unsafe extern "C" {
    pub safe fn sqrt(x: f64) -> f64;
}

macro_rules! square {
    ($x:expr) => {
        $x * $x
    };
}

macro_rules! unit ( () => { () } );

thread_local! {
    static DEPTH: std::cell::Cell<u32> = std::cell::Cell::new(0);
}

square![2];

mod inner {
    //! Inner module docs.
    #![allow(missing_docs)]

    pub fn visible() {}

    pub(super) mod deeper {
        pub(in crate::inner) fn hidden(#[allow(unused)] x: u8) -> u8 {
            x
        }
    }
}

mod declared_elsewhere;

pub async unsafe fn everything<'a, T, F>(
    &(ref a, ref b): &'a (T, T),
    mut f: F,
    _: [u8; 4],
    Pair(x, _): Pair<u8, u8>,
) -> impl Iterator<Item = &'a T> + 'a
where
    F: FnMut(&T) -> bool,
    for<'b> &'b T: PartialEq,
{
    let v = vec![a, b];
    v.into_iter().filter(move |t| f(t))
}

pub const unsafe extern "C" fn ffi(x: u32) -> u32 {
    x
}

fn generic_shift() -> Vec<Vec<u8>> {
    let v: Vec<Vec<u8>>= Vec::new();
    let w = 1 << 2 >> 1;
    let x = |a: u8, b| -> u8 { a + b };
    if w < 2 && w >= 0 { v } else { Vec::<Vec<u8>>::new() }
}
