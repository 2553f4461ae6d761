//! Token streams in the byte form of the C interface (the format is described
//! in `include/tarvo_bridge.h`), and the table of spans that stand behind the
//! span indices in it.

use std::fmt;
use std::mem::ManuallyDrop;
use std::str::FromStr;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

const TAG_IDENT: u8 = 4;
const TAG_RAW_IDENT: u8 = 5;
const TAG_PUNCT_ALONE: u8 = 6;
const TAG_PUNCT_JOINT: u8 = 7;
const TAG_LITERAL: u8 = 8;
const TAG_REFERENCE: u8 = 9;
const TAG_ITEM: u8 = 10;
const TAG_TEXT: u8 = 11;

/// The core nests no deeper than this (it refuses deeper input).
const MAX_DEPTH: usize = 1024;

/// The input trees of one call, which stand behind the span indices. Tree
/// `k` (from 1, in the order written) owns the indices `3k` (its span; for a
/// group the whole span), `3k + 1` and `3k + 2` (a group's opening and closing
/// delimiters), so one vector holds everything and the core may answer with a
/// reference to any tree. Index 0 is the call site.
///
/// The macros run unoptimised in a debug build of the user's program, so the
/// code here does the least per token: one vector push per input tree, bytes
/// written a token at a time, and the answer read straight into the
/// compiler's streams without vectors in between. Most of an answer is not
/// made here at all: the item comes back as the compiler's own stream, and
/// the runs of tokens at the call site as texts for the compiler to lex.
///
/// The trees are never dropped one by one: a group holds a handle to its
/// stream on the compiler's side, and releasing it would be one more call
/// to the compiler per input group, while the compiler frees every handle
/// of a call when the call ends. No other part of a tree holds anything.
pub struct SpanTable {
    trees: Vec<ManuallyDrop<TokenTree>>,
    /// Most tokens of an answer are at the call site: asked once.
    call_site: Span,
}

impl SpanTable {
    pub fn new() -> SpanTable {
        SpanTable {
            trees: Vec::with_capacity(64),
            call_site: Span::call_site(),
        }
    }

    /// The span at `index`, if the index is one that was handed out.
    #[inline(always)]
    fn span(&self, index: u32) -> Option<Span> {
        if index == 0 {
            return Some(self.call_site);
        }
        let k = (index / 3) as usize;
        if k == 0 || k > self.trees.len() {
            return None;
        }
        let trees: &[ManuallyDrop<TokenTree>] = &self.trees;
        let tree: &TokenTree = &trees[k - 1];
        match index % 3 {
            0 => Some(tree.span()),
            part => match tree {
                TokenTree::Group(group) if part == 1 => Some(group.span_open()),
                TokenTree::Group(group) => Some(group.span_close()),
                _ => None,
            },
        }
    }

    /// The input tree whose own span has index `index`.
    fn tree(&self, index: u32) -> Option<&TokenTree> {
        let k = (index / 3) as usize;
        if index % 3 != 0 || k == 0 || k > self.trees.len() {
            return None;
        }
        let trees: &[ManuallyDrop<TokenTree>] = &self.trees;
        Some(&*trees[k - 1])
    }

    /// Appends the byte form of a stream received from the compiler to `out`.
    pub fn encode(&mut self, stream: TokenStream, out: &mut Vec<u8>) {
        let mut bytes = Bytes {
            buf: [0; BYTES_ROOM],
            len: 0,
            out,
            long: Vec::new(),
        };
        self.write_stream(stream, &mut bytes);
        bytes.flush();
    }

    fn write_stream(&mut self, stream: TokenStream, out: &mut Bytes) {
        let mut trees = stream.into_iter();
        out.varint(trees.size_hint().0 as u32);
        while let Some(tree) = trees.next() {
            let index = (self.trees.len() as u32 + 1) * 3;
            match &tree {
                TokenTree::Group(group) => {
                    let inner = group.stream();
                    out.byte(delimiter_tag(group.delimiter()));
                    out.varint(index);
                    out.varint(index + 1);
                    out.varint(index + 2);
                    self.trees.push(ManuallyDrop::new(tree));
                    self.write_stream(inner, out);
                    continue;
                }
                TokenTree::Ident(ident) => out.printed(TAG_IDENT, index, ident),
                TokenTree::Punct(punct) => {
                    out.byte(match punct.spacing() {
                        Spacing::Alone => TAG_PUNCT_ALONE,
                        Spacing::Joint => TAG_PUNCT_JOINT,
                    });
                    // Punctuation characters are all ASCII.
                    out.byte(punct.as_char() as u8);
                    out.varint(index);
                }
                TokenTree::Literal(literal) => out.printed(TAG_LITERAL, index, literal),
            }
            self.trees.push(ManuallyDrop::new(tree));
        }
    }

    /// The compiler's stream for the core's answer, in which `item` is the
    /// item stream as received (the answer may hand it back whole); an error
    /// says what was malformed in it and at which byte.
    pub fn decode(&self, bytes: &[u8], item: TokenStream) -> Result<TokenStream, Malformed> {
        let mut reader = Reader {
            bytes,
            pos: 0,
            failed: false,
            error: Malformed { what: "", at: 0 },
            pending: None,
            has_pending: false,
            dollar: false,
            item: Some(item),
        };
        let stream = reader.stream(self, 0);
        if reader.failed {
            return Err(reader.error);
        }
        if reader.pos != bytes.len() {
            reader.fail("bytes left over after the stream");
            return Err(reader.error);
        }
        Ok(stream)
    }
}

/// What was malformed in an answer, and the byte at which it was noticed.
pub struct Malformed {
    pub what: &'static str,
    pub at: usize,
}

const BYTES_ROOM: usize = 1024;

/// The byte form of the input as it is written: gathered a byte at a time in
/// an array on the stack and appended to the vector a kilobyte at a time.
/// In an unoptimised build every call of a vector's or a slice's method is a
/// call, with checks of its own; an array store is a bounds check.
struct Bytes<'o> {
    buf: [u8; BYTES_ROOM],
    len: usize,
    out: &'o mut Vec<u8>,
    /// A printed text too long for the array, gathered here instead; it
    /// keeps its storage from one such text to the next.
    long: Vec<u8>,
}

impl<'o> Bytes<'o> {
    #[inline(always)]
    fn byte(&mut self, b: u8) {
        if self.len == BYTES_ROOM {
            self.flush();
        }
        self.buf[self.len] = b;
        self.len += 1;
    }

    #[inline(always)]
    fn varint(&mut self, mut value: u32) {
        while value >= 0x80 {
            self.byte((value as u8) | 0x80);
            value >>= 7;
        }
        self.byte(value as u8);
    }

    /// The tag, the span index and the printed form of an identifier or a
    /// literal, printed straight into the array: a String in between would
    /// cost its appends and a copy, checked calls all in an unoptimised
    /// build. A text too long for the array's one-byte length goes on in
    /// `long`; a raw identifier loses its `r#` where it was printed.
    fn printed(&mut self, tag: u8, index: u32, token: &dyn fmt::Display) {
        // Room for the tag, the index, the length and the longest text that
        // a one-byte length allows.
        if self.len > BYTES_ROOM - (6 + MAX_SHORT_TEXT) {
            self.flush();
        }
        let start = self.len;
        self.byte(tag);
        self.varint(index);
        let text_at = self.len + 1;
        self.len = text_at;
        let mut sink = Sink {
            bytes: self,
            text_at,
            limit: text_at + MAX_SHORT_TEXT,
            long: false,
        };
        // Printing cannot fail: a text that outgrows the array moves to
        // `long`.
        let _ = fmt::write(&mut sink, format_args!("{}", token));
        if sink.long {
            self.len = start;
            self.long_text(tag, index);
            return;
        }
        let mut n = self.len - text_at;
        if tag == TAG_IDENT && n > 2 && self.buf[text_at] == b'r' && self.buf[text_at + 1] == b'#' {
            self.buf[start] = TAG_RAW_IDENT;
            n -= 2;
            let mut i = text_at;
            while i < text_at + n {
                self.buf[i] = self.buf[i + 2];
                i += 1;
            }
            self.len = text_at + n;
        }
        self.buf[text_at - 1] = n as u8;
    }

    /// The tag, the index and the text gathered in `long`, which is longer
    /// than the array takes at once.
    #[cold]
    fn long_text(&mut self, tag: u8, index: u32) {
        let n = self.long.len();
        let raw = {
            let text: &[u8] = &self.long;
            tag == TAG_IDENT && n > 2 && text[0] == b'r' && text[1] == b'#'
        };
        let from = if raw { 2 } else { 0 };
        self.byte(if raw { TAG_RAW_IDENT } else { tag });
        self.varint(index);
        self.varint((n - from) as u32);
        self.flush();
        let text: &[u8] = &self.long;
        self.out.extend_from_slice(&text[from..n]);
    }

    fn flush(&mut self) {
        let buf: &[u8] = &self.buf;
        self.out.extend_from_slice(&buf[0..self.len]);
        self.len = 0;
    }
}

/// The longest text whose length takes one byte.
const MAX_SHORT_TEXT: usize = 127;

/// Prints into the array of `bytes` from `text_at` up to `limit`; a text
/// that would go beyond moves to the vector `long` of `bytes` with what was
/// printed of it so far, and goes on there.
struct Sink<'b, 'o> {
    bytes: &'b mut Bytes<'o>,
    text_at: usize,
    limit: usize,
    long: bool,
}

impl<'b, 'o> Sink<'b, 'o> {
    fn put(&mut self, text: &[u8]) {
        let n = text.len();
        let mut len = self.bytes.len;
        if self.long || n > self.limit - len {
            let long = &mut self.bytes.long;
            if !self.long {
                self.long = true;
                long.clear();
                let buf: &[u8] = &self.bytes.buf;
                long.extend_from_slice(&buf[self.text_at..len]);
            }
            long.extend_from_slice(text);
            return;
        }
        // Short texts a byte at a time: a slice copy is a chain of checked
        // calls in an unoptimised build, which pays only for longer ones.
        if n > 8 {
            let buf: &mut [u8] = &mut self.bytes.buf;
            buf[len..len + n].copy_from_slice(text);
            self.bytes.len = len + n;
            return;
        }
        let mut i = 0;
        while i < n {
            self.bytes.buf[len] = text[i];
            len += 1;
            i += 1;
        }
        self.bytes.len = len;
    }
}

impl<'b, 'o> fmt::Write for Sink<'b, 'o> {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        self.put(s.as_bytes());
        Ok(())
    }

    /// UTF-8 by hand: the standard library's encoder is several more
    /// generic functions for every build of the crate to compile.
    fn write_char(&mut self, c: char) -> fmt::Result {
        let code = c as u32;
        let mut utf8 = [0u8; 4];
        let n = if code < 0x80 {
            utf8[0] = code as u8;
            1
        } else if code < 0x800 {
            utf8[0] = 0xc0 | (code >> 6) as u8;
            utf8[1] = 0x80 | (code & 0x3f) as u8;
            2
        } else if code < 0x1_0000 {
            utf8[0] = 0xe0 | (code >> 12) as u8;
            utf8[1] = 0x80 | ((code >> 6) & 0x3f) as u8;
            utf8[2] = 0x80 | (code & 0x3f) as u8;
            3
        } else {
            utf8[0] = 0xf0 | (code >> 18) as u8;
            utf8[1] = 0x80 | ((code >> 12) & 0x3f) as u8;
            utf8[2] = 0x80 | ((code >> 6) & 0x3f) as u8;
            utf8[3] = 0x80 | (code & 0x3f) as u8;
            4
        };
        let utf8: &[u8] = &utf8;
        self.put(&utf8[0..n]);
        Ok(())
    }
}

fn delimiter_tag(delimiter: Delimiter) -> u8 {
    match delimiter {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

/// Reads the core's answer. The reads do not return `Result`s: they run for
/// every byte, unoptimised in a user's debug build, so a fault is recorded
/// (the first one wins) and the reads after it give zeros and empty texts,
/// and every tree is checked once before its token is made.
struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
    /// Set by the first fault, whose description is `error`; a flag rather
    /// than an `Option`, whose tests are calls in an unoptimised build.
    failed: bool,
    error: Malformed,
    /// The literal after the `-` of a negative number read as two trees,
    /// flagged by `has_pending`.
    pending: Option<TokenTree>,
    has_pending: bool,
    /// The last text read starts with `$`.
    dollar: bool,
    /// The item stream as received, until the answer uses it.
    item: Option<TokenStream>,
}

/// The trees of one stream of the answer, made as the compiler's stream
/// collects them: no vector of trees in between. Taken by value, so that
/// collecting runs the plain loop of `Iterator::fold`; the count of trees
/// left stays with the caller.
struct Trees<'r, 'a> {
    reader: &'r mut Reader<'a>,
    table: &'r SpanTable,
    depth: usize,
    left: &'r mut u32,
}

impl<'r, 'a> Iterator for Trees<'r, 'a> {
    type Item = TokenTree;

    fn next(&mut self) -> Option<TokenTree> {
        if self.reader.has_pending {
            self.reader.has_pending = false;
            return self.reader.pending.take();
        }
        while *self.left > 0 && !self.reader.failed && !self.reader.at_part() {
            *self.left -= 1;
            let tree = self.reader.tree(self.table, self.depth);
            if tree.is_some() {
                return tree;
            }
        }
        None
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        (*self.left as usize, None)
    }
}

impl<'a> Reader<'a> {
    fn fail(&mut self, what: &'static str) {
        if !self.failed {
            self.failed = true;
            self.error = Malformed { what, at: self.pos };
        }
    }

    fn stream(&mut self, table: &SpanTable, depth: usize) -> TokenStream {
        if depth > MAX_DEPTH {
            self.fail("groups nested deeper than 1024 levels");
            return TokenStream::new();
        }
        let count = self.varint();
        // Every tree takes at least two bytes (the item tag, which comes
        // once, one); a larger count cannot be real.
        let mut left = if count as usize > (self.bytes.len() - self.pos) / 2 + 1 {
            self.fail("tree count beyond the end of the data");
            0
        } else {
            count
        };
        if left == 1 && !self.at_part() {
            // One tree, what most groups of an answer hold: made a stream
            // directly, without the machinery of collecting.
            let tree = match self.tree(table, depth) {
                Some(tree) => tree,
                None => return TokenStream::new(),
            };
            let mut stream = TokenStream::from(tree);
            if self.has_pending {
                // The literal of a negative number: the only tree left.
                stream.extend(Trees {
                    reader: self,
                    table,
                    depth,
                    left: &mut 0,
                });
            }
            return stream;
        }
        // Most streams hold neither a text nor the item: their trees are the
        // stream. Every run of trees is made by extending a stream, the one
        // generic path of collecting that the crate compiles.
        let mut stream = TokenStream::new();
        let leading = !self.at_part();
        if leading {
            stream.extend(Trees {
                reader: self,
                table,
                depth,
                left: &mut left,
            });
        }
        if left == 0 || self.failed {
            return stream;
        }
        // The item or a text stops the trees: the stream is then made of
        // parts, the runs of trees made here between the compiler's own
        // streams, and joined in one call. The first part is the stream that
        // the others are added to: the compiler extends it where it is
        // instead of copying it first.
        let mut have_first = leading;
        let mut rest: Vec<TokenStream> = Vec::with_capacity(8);
        while left > 0 && !self.failed {
            left -= 1;
            let tag = self.byte();
            let part = if tag == TAG_ITEM {
                match self.item.take() {
                    Some(item) => item,
                    None => {
                        self.fail("the item is handed back twice");
                        return TokenStream::new();
                    }
                }
            } else {
                let text = self.text();
                if self.failed {
                    return TokenStream::new();
                }
                match TokenStream::from_str(text) {
                    Ok(part) => part,
                    Err(_) => {
                        self.fail("a text that is not tokens");
                        return TokenStream::new();
                    }
                }
            };
            if have_first {
                rest.push(part);
            } else {
                stream = part;
                have_first = true;
            }
            if left > 0 && !self.at_part() {
                let trees = Trees {
                    reader: self,
                    table,
                    depth,
                    left: &mut left,
                };
                if rest.len() == 0 {
                    // Trees right after the first part go onto it in the
                    // same call that makes them.
                    stream.extend(trees);
                } else {
                    let mut run = TokenStream::new();
                    run.extend(trees);
                    rest.push(run);
                }
            }
        }
        if rest.len() > 0 {
            stream.extend(rest);
        }
        stream
    }

    /// Whether the next element is a text or the item tag, which `stream`
    /// reads itself.
    #[inline(always)]
    fn at_part(&self) -> bool {
        let pos = self.pos;
        pos < self.bytes.len() && (self.bytes[pos] == TAG_TEXT || self.bytes[pos] == TAG_ITEM)
    }

    /// The next tree; nothing after a fault. Texts and the item tag are
    /// read by `stream`, never here.
    fn tree(&mut self, table: &SpanTable, depth: usize) -> Option<TokenTree> {
        let tag = self.byte();
        if self.failed {
            return None;
        }
        match tag {
            0..=3 => {
                let delimiter = match tag {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    _ => Delimiter::None,
                };
                let span = self.span(table);
                // The compiler keeps one span per group; its delimiters'
                // spans follow from it.
                self.varint();
                self.varint();
                let stream = self.stream(table, depth + 1);
                if self.failed {
                    return None;
                }
                let mut group = Group::new(delimiter, stream);
                group.set_span(span);
                Some(TokenTree::Group(group))
            }
            TAG_IDENT | TAG_RAW_IDENT => {
                let index = self.varint();
                let span = self.span_at(table, index);
                let text = self.text();
                if self.failed {
                    return None;
                }
                if tag == TAG_RAW_IDENT {
                    return Some(TokenTree::Ident(Ident::new_raw(text, span)));
                }
                if self.dollar {
                    // Only `$crate` starts so. Older compilers cannot make
                    // it through the interface; the core only ever copies
                    // it from the input, with the input's span index.
                    if let Some(TokenTree::Ident(ident)) = table.tree(index) {
                        return Some(TokenTree::Ident(ident.clone()));
                    }
                }
                Some(TokenTree::Ident(Ident::new(text, span)))
            }
            TAG_PUNCT_ALONE | TAG_PUNCT_JOINT => {
                let ch = self.byte() as char;
                let span = self.span(table);
                if self.failed {
                    return None;
                }
                if !is_punct_char(ch) {
                    self.fail("not a punctuation character");
                    return None;
                }
                let spacing = if tag == TAG_PUNCT_JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(span);
                Some(TokenTree::Punct(punct))
            }
            TAG_LITERAL => {
                let span = self.span(table);
                let text = self.text();
                if self.failed {
                    return None;
                }
                let tree = make_literal(text, span, &mut self.pending);
                if tree.is_none() {
                    self.fail("a literal that is not a literal");
                }
                self.has_pending = self.pending.is_some();
                tree
            }
            TAG_REFERENCE => {
                let index = self.varint();
                if self.failed {
                    return None;
                }
                match table.tree(index) {
                    Some(tree) => Some(tree.clone()),
                    None => {
                        self.fail("a reference that names no input tree");
                        None
                    }
                }
            }
            _ => {
                self.fail("unknown tag");
                None
            }
        }
    }

    #[inline(always)]
    fn byte(&mut self) -> u8 {
        let pos = self.pos;
        if pos < self.bytes.len() {
            self.pos = pos + 1;
            self.bytes[pos]
        } else {
            self.fail("unexpected end of data");
            0
        }
    }

    #[inline(always)]
    fn varint(&mut self) -> u32 {
        // Most integers are span indices below 128 or short lengths.
        let pos = self.pos;
        if pos < self.bytes.len() && self.bytes[pos] < 0x80 {
            self.pos = pos + 1;
            return self.bytes[pos] as u32;
        }
        self.long_varint()
    }

    fn long_varint(&mut self) -> u32 {
        let mut value = 0u32;
        let mut shift = 0;
        loop {
            let b = self.byte();
            if self.failed {
                return 0;
            }
            if shift == 28 && b > 0x0f {
                self.fail("malformed integer");
                return 0;
            }
            value |= ((b & 0x7f) as u32) << shift;
            if b & 0x80 == 0 {
                return value;
            }
            shift += 7;
        }
    }

    #[inline(always)]
    fn span(&mut self, table: &SpanTable) -> Span {
        let index = self.varint();
        self.span_at(table, index)
    }

    /// The span at `index`; the call site after a fault.
    #[inline(always)]
    fn span_at(&mut self, table: &SpanTable, index: u32) -> Span {
        match table.span(index) {
            Some(span) => span,
            None => {
                self.fail("span index out of range");
                Span::call_site()
            }
        }
    }

    fn text(&mut self) -> &'a str {
        let len = self.varint() as usize;
        if self.failed {
            return "";
        }
        if len > self.bytes.len() - self.pos {
            self.fail("text beyond the end of the data");
            return "";
        }
        let bytes: &'a [u8] = self.bytes;
        // Only `$crate` starts so; most texts are then compared with nothing.
        self.dollar = len > 0 && bytes[self.pos] == b'$';
        let text = &bytes[self.pos..self.pos + len];
        self.pos += len;
        match std::str::from_utf8(text) {
            Ok(text) => text,
            Err(_) => {
                self.fail("text is not UTF-8");
                ""
            }
        }
    }
}

fn is_punct_char(ch: char) -> bool {
    matches!(
        ch,
        '=' | '<'
            | '>'
            | '!'
            | '~'
            | '+'
            | '-'
            | '*'
            | '/'
            | '%'
            | '^'
            | '&'
            | '|'
            | '@'
            | '.'
            | ','
            | ';'
            | ':'
            | '#'
            | '$'
            | '?'
            | '\''
    )
}

/// A literal from its source text. The compiler's literal parser takes every
/// form, a negative number included; should it refuse one, the text is read
/// as a token stream, which gives a negative number as "-" and the literal
/// (the literal then waits in `pending`). None when the text is no literal.
fn make_literal(text: &str, span: Span, pending: &mut Option<TokenTree>) -> Option<TokenTree> {
    if let Some(value) = plain_string(text) {
        let mut literal = Literal::string(value);
        literal.set_span(span);
        return Some(TokenTree::Literal(literal));
    }
    if let Ok(mut literal) = Literal::from_str(text) {
        literal.set_span(span);
        return Some(TokenTree::Literal(literal));
    }
    let stream = match TokenStream::from_str(text) {
        Ok(stream) => stream,
        Err(_) => return None,
    };
    // The trees one by one rather than collected: fewer generic functions
    // for this rare path, which every build of the crate compiles.
    let mut trees = stream.into_iter();
    let (first, second, third) = (trees.next(), trees.next(), trees.next());
    match (first, second, third) {
        (Some(TokenTree::Literal(mut literal)), None, None) => {
            literal.set_span(span);
            Some(TokenTree::Literal(literal))
        }
        (Some(TokenTree::Punct(mut minus)), Some(TokenTree::Literal(mut literal)), None)
            if minus.as_char() == '-' =>
        {
            minus.set_span(span);
            literal.set_span(span);
            *pending = Some(TokenTree::Literal(literal));
            Some(TokenTree::Punct(minus))
        }
        _ => None,
    }
}

/// The value of a string literal that `Literal::string` spells exactly as
/// `text`: quotes around printable ASCII without quotes or backslashes.
/// Parsing the text instead would make the compiler read a new source file
/// for every literal.
fn plain_string(text: &str) -> Option<&str> {
    let bytes = text.as_bytes();
    let n = bytes.len();
    if n < 2 || bytes[0] != b'"' || bytes[n - 1] != b'"' {
        return None;
    }
    let mut i = 1;
    while i < n - 1 {
        let b = bytes[i];
        if b < 0x20 || b > 0x7e || b == b'"' || b == b'\\' {
            return None;
        }
        i += 1;
    }
    // Not the text sliced: that would compile the checks of a character
    // boundary into every build of the crate.
    match std::str::from_utf8(&bytes[1..n - 1]) {
        Ok(value) => Some(value),
        Err(_) => None,
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    /// Prints its pieces one call each: `write_str` for a piece, or
    /// `write_char` for every character of it, as a token's `Display` may.
    struct Pieces<'a>(&'a [&'a str], bool);

    impl fmt::Display for Pieces<'_> {
        fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
            for piece in self.0 {
                if self.1 {
                    for c in piece.chars() {
                        fmt::Write::write_char(f, c)?;
                    }
                } else {
                    f.write_str(piece)?;
                }
            }
            Ok(())
        }
    }

    fn leb128(mut value: usize, out: &mut Vec<u8>) {
        while value >= 0x80 {
            out.push((value as u8) | 0x80);
            value >>= 7;
        }
        out.push(value as u8);
    }

    /// The wire form of one printed token: tag, span index, length, text.
    fn token(tag: u8, index: u32, text: &str) -> Vec<u8> {
        let mut out = vec![tag];
        leb128(index as usize, &mut out);
        leb128(text.len(), &mut out);
        out.extend_from_slice(text.as_bytes());
        out
    }

    fn print(tokens: &[(u8, u32, &[&str], bool)]) -> Vec<u8> {
        let mut out = Vec::new();
        let mut bytes = Bytes {
            buf: [0; BYTES_ROOM],
            len: 0,
            out: &mut out,
            long: Vec::new(),
        };
        for (tag, index, pieces, by_char) in tokens {
            bytes.printed(*tag, *index, &Pieces(pieces, *by_char));
        }
        bytes.flush();
        out
    }

    #[test]
    fn printed_tokens_take_the_wire_form() {
        let long = "x".repeat(200);
        let quoted = format!("\"{}\"", long);
        let long_raw = format!("r#{}", "y".repeat(150));
        // (case, tag, span index, pieces, a character at a time, tag and
        // text written)
        let cases: &[(&str, u8, u32, &[&str], bool, u8, &str)] = &[
            (
                "one piece",
                TAG_IDENT,
                3,
                &["index"],
                false,
                TAG_IDENT,
                "index",
            ),
            (
                "index of two bytes",
                TAG_LITERAL,
                300,
                &["\"/x\""],
                false,
                TAG_LITERAL,
                "\"/x\"",
            ),
            (
                "127 bytes",
                TAG_LITERAL,
                6,
                &[&long[..127]],
                false,
                TAG_LITERAL,
                &long[..127],
            ),
            (
                "UTF-8 by hand",
                TAG_LITERAL,
                9,
                &["'a\u{e9}\u{20ac}\u{1f600}'"],
                true,
                TAG_LITERAL,
                "'a\u{e9}\u{20ac}\u{1f600}'",
            ),
            (
                "raw identifier",
                TAG_IDENT,
                12,
                &["r#", "match"],
                false,
                TAG_RAW_IDENT,
                "match",
            ),
            (
                "raw string",
                TAG_LITERAL,
                15,
                &["r#\"a\"#"],
                false,
                TAG_LITERAL,
                "r#\"a\"#",
            ),
            (
                "long in a later piece",
                TAG_LITERAL,
                18,
                &["\"", &long, "\""],
                false,
                TAG_LITERAL,
                &quoted,
            ),
            (
                "long by characters",
                TAG_LITERAL,
                21,
                &[&quoted],
                true,
                TAG_LITERAL,
                &quoted,
            ),
            (
                "long raw identifier",
                TAG_IDENT,
                24,
                &[&long_raw],
                false,
                TAG_RAW_IDENT,
                &long_raw[2..],
            ),
        ];
        for (case, tag, index, pieces, by_char, want_tag, want_text) in cases {
            let got = print(&[(*tag, *index, pieces, *by_char)]);
            assert_eq!(got, token(*want_tag, *index, want_text), "{}", case);
        }
    }

    #[test]
    fn printed_tokens_run_on_across_the_array() {
        // Enough tokens, short and long, to fill the array several times,
        // so that some of them start near its end.
        let long = "z".repeat(130);
        let mut tokens: Vec<(u8, u32, &[&str], bool)> = Vec::new();
        let mut want = Vec::new();
        let short: &[&str] = &["HttpResponse"];
        let long_pieces: &[&str] = &[&long];
        for i in 0..100u32 {
            let (pieces, text) = if i % 7 == 0 {
                (long_pieces, long.as_str())
            } else {
                (short, "HttpResponse")
            };
            tokens.push((TAG_IDENT, 3 * i, pieces, false));
            want.extend(token(TAG_IDENT, 3 * i, text));
        }
        assert_eq!(print(&tokens), want);
    }
}
