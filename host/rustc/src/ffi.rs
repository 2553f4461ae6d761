//! The C interface of the core (`include/tarvo_bridge.h`), and the one safe
//! call that the macros make through it.

#[cfg(test)]
use std::os::raw::{c_char, c_int};

/// Must equal `TARVO_BRIDGE_VERSION` of the linked core.
pub const VERSION: u32 = 2;

const STATUS_TOKENS: u32 = 0;
/// Flag: spell out every output tree: no references, items or texts.
pub const NO_REFERENCES: u32 = 1;

#[repr(C)]
struct RawResult {
    status: u32,
    data: *mut u8,
    len: usize,
}

extern "C" {
    fn tarvo_bridge_version() -> u32;
    fn tarvo_bridge_expand(
        entry: u32,
        flags: u32,
        args: *const u8,
        args_len: usize,
        item: *const u8,
        item_len: usize,
    ) -> RawResult;
    fn tarvo_bridge_free(result: *mut RawResult);
}

#[cfg(test)]
extern "C" {
    fn tarvo_bridge_entry_count() -> usize;
    fn tarvo_bridge_entry_name(index: usize, name: *mut *const c_char, len: *mut usize) -> c_int;
}

/// What one call of the core gave back.
pub enum Answer {
    /// The output stream in wire form.
    Tokens(Buffer),
    /// The message of the panic that ended the call, in UTF-8 (empty when
    /// the core had none).
    Panic(Buffer),
    /// The linked core speaks this other version of the interface.
    Version(u32),
}

/// The core's answer buffer, released when dropped.
pub struct Buffer(RawResult);

impl Buffer {
    pub fn bytes(&self) -> &[u8] {
        // The core's empty buffer may have no storage at all.
        if self.0.len == 0 {
            &[]
        } else {
            // SAFETY: the core hands out `len` initialised bytes at `data`,
            // valid until `tarvo_bridge_free`.
            unsafe { std::slice::from_raw_parts(self.0.data, self.0.len) }
        }
    }
}

impl Drop for Buffer {
    fn drop(&mut self) {
        // SAFETY: the result came from `tarvo_bridge_expand` and is freed once.
        unsafe { tarvo_bridge_free(&mut self.0) }
    }
}

/// Runs the entry at `entry` (0-based table position) on two streams in wire
/// form, the arguments' `args_len` bytes and then the item's, in one buffer.
pub fn expand(entry: u32, flags: u32, streams: &[u8], args_len: usize) -> Answer {
    // SAFETY: plain function without preconditions.
    let version = unsafe { tarvo_bridge_version() };
    if version != VERSION {
        return Answer::Version(version);
    }
    let args = streams.as_ptr();
    // SAFETY: `streams` is valid for its length during the call, the item's
    // bytes start `args_len` bytes in; the core neither keeps nor writes
    // them, and catches every exception itself.
    let raw = unsafe {
        tarvo_bridge_expand(
            entry,
            flags,
            args,
            args_len,
            args.wrapping_add(args_len),
            streams.len() - args_len,
        )
    };
    let buffer = Buffer(raw);
    if buffer.0.status == STATUS_TOKENS {
        Answer::Tokens(buffer)
    } else {
        Answer::Panic(buffer)
    }
}

/// The core's macro table, in order.
#[cfg(test)]
pub fn entry_names() -> Vec<String> {
    // SAFETY: plain function without preconditions.
    let count = unsafe { tarvo_bridge_entry_count() };
    (0..count)
        .map(|i| {
            let mut name: *const c_char = std::ptr::null();
            let mut len = 0usize;
            // SAFETY: the out-pointers are valid; on success the core points
            // them at a static name of `len` bytes.
            let found = unsafe { tarvo_bridge_entry_name(i, &mut name, &mut len) };
            if found == 0 || name.is_null() {
                return String::new();
            }
            // SAFETY: see above.
            let bytes = unsafe { std::slice::from_raw_parts(name as *const u8, len) };
            String::from_utf8_lossy(bytes).into_owned()
        })
        .collect()
}
