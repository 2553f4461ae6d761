#![allow(unused)]
use std::{collections::HashMap as Map, io::{self, Read}, *};
pub(crate) struct S<T: Clone = u8, const N: usize = 3> where T: Copy { a: T, pub b: [u8; N] }
enum E { A, B(u8), C { x: i32 } = 3 }
union U { a: u32, b: f32 }
trait Tr: Send + 'static { type A: Iterator<Item = u8>; const C: u8 = 1; fn f(&self) -> Self::A; }
impl<T> Tr for S<T> { type A = std::vec::IntoIter<u8>; fn f(&self) -> Self::A { todo!() } }
extern "C" { fn c(x: *const u8, ...) -> i32; static G: u8; }
macro_rules! m { ($($x:expr),* $(,)?) => { $($x;)* }; }
m!(1, 2,);
mod inner { pub fn g() {} }
type Alias<'a> = &'a dyn Fn(u8) -> Box<dyn Tr<A = ()> + 'a>;
static mut X: u8 = 0;
const fn h() -> u8 { 1 }
async unsafe fn i() {}
