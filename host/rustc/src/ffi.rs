//! The C interface of the core (`include/tarvo_bridge.h`), and the one safe
//! call that the macros make through it.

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
    fn tarvo_bridge_entry_count() -> usize;
    fn tarvo_bridge_entry_name(index: usize, name: *mut *const c_char, len: *mut usize) -> c_int;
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

/// What one call of the core gave back.
pub enum Answer {
    /// The output stream in wire form.
    Tokens(Buffer),
    /// The message of the panic that ended the call.
    Panic(String),
}

/// The core's answer buffer, released when dropped.
pub struct Buffer(RawResult);

impl Buffer {
    pub fn bytes(&self) -> &[u8] {
        if self.0.data.is_null() {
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

/// Runs the entry at `entry` (0-based table position) on two streams in wire form.
pub fn expand(entry: u32, flags: u32, args: &[u8], item: &[u8]) -> Answer {
    // SAFETY: plain function without preconditions.
    let version = unsafe { tarvo_bridge_version() };
    if version != VERSION {
        return Answer::Panic(format!(
            "tarvo-web-codegen: the linked C++ core speaks bridge version {}, this crate {}; \
             rebuild the core",
            version, VERSION
        ));
    }
    // SAFETY: both slices are valid for their lengths during the call; the
    // core neither keeps nor writes them, and catches every exception itself.
    let raw = unsafe {
        tarvo_bridge_expand(
            entry,
            flags,
            args.as_ptr(),
            args.len(),
            item.as_ptr(),
            item.len(),
        )
    };
    let buffer = Buffer(raw);
    if buffer.0.status == STATUS_TOKENS {
        Answer::Tokens(buffer)
    } else if buffer.0.data.is_null() {
        Answer::Panic("tarvo-web-codegen: the code generator failed without a message".to_string())
    } else {
        Answer::Panic(String::from_utf8_lossy(buffer.bytes()).into_owned())
    }
}

/// The core's macro table, in order.
#[allow(dead_code)] // used by the tests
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
