//! The runtime: entry attributes and a system that runs futures to completion.

use std::future::Future;
use std::pin::Pin;
use std::task::{Context, Poll, RawWaker, RawWakerVTable, Waker};

pub use tarvo_web_rt_macros::{main, test};

/// The runtime system. Nothing here waits on I/O, so a pending future only
/// needs to be polled again.
#[derive(Debug, Default)]
pub struct System;

impl System {
    pub fn new() -> System {
        System
    }

    pub fn block_on<F: Future>(&self, future: F) -> F::Output {
        let mut future = Box::pin(future);
        let waker = noop_waker();
        let mut cx = Context::from_waker(&waker);
        loop {
            if let Poll::Ready(output) = future.as_mut().poll(&mut cx) {
                return output;
            }
            std::thread::yield_now();
        }
    }
}

/// A future that is pending once, so that fixtures can show a real await.
pub fn yield_now() -> impl Future<Output = ()> {
    struct YieldNow(bool);
    impl Future for YieldNow {
        type Output = ();
        fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
            if self.0 {
                return Poll::Ready(());
            }
            self.0 = true;
            cx.waker().wake_by_ref();
            Poll::Pending
        }
    }
    YieldNow(false)
}

const VTABLE: RawWakerVTable = RawWakerVTable::new(clone, ignore, ignore, ignore);

fn clone(_: *const ()) -> RawWaker {
    RawWaker::new(std::ptr::null(), &VTABLE)
}

fn ignore(_: *const ()) {}

fn noop_waker() -> Waker {
    // SAFETY: the vtable's functions ignore the data pointer.
    unsafe { Waker::from_raw(clone(std::ptr::null())) }
}
