//! Token streams in the byte form of the C interface (the format is described
//! in `include/tarvo_bridge.h`), and the table of spans that stand behind the
//! span indices in it.

use std::fmt;
use std::mem::ManuallyDrop;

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
        let tree: &TokenTree = &self.trees[k - 1];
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
        Some(&*self.trees[k - 1])
    }

    /// Appends the byte form of a stream received from the compiler to `out`.
    pub fn encode(&mut self, stream: TokenStream, out: &mut Vec<u8>) {
        let mut text = String::new();
        let mut bytes = Bytes {
            buf: [0; BYTES_ROOM],
            len: 0,
            out,
        };
        self.write_stream(stream, &mut bytes, &mut text);
        bytes.flush();
    }

    fn write_stream(&mut self, stream: TokenStream, out: &mut Bytes, text: &mut String) {
        let trees = stream.into_iter();
        out.varint(trees.size_hint().0 as u32);
        for tree in trees {
            let index = (self.trees.len() as u32 + 1) * 3;
            match &tree {
                TokenTree::Group(group) => {
                    let inner = group.stream();
                    out.byte(delimiter_tag(group.delimiter()));
                    out.varint(index);
                    out.varint(index + 1);
                    out.varint(index + 2);
                    self.trees.push(ManuallyDrop::new(tree));
                    self.write_stream(inner, out, text);
                    continue;
                }
                TokenTree::Ident(ident) => out.printed(TAG_IDENT, index, ident, text),
                TokenTree::Punct(punct) => {
                    out.byte(match punct.spacing() {
                        Spacing::Alone => TAG_PUNCT_ALONE,
                        Spacing::Joint => TAG_PUNCT_JOINT,
                    });
                    // Punctuation characters are all ASCII.
                    out.byte(punct.as_char() as u8);
                    out.varint(index);
                }
                TokenTree::Literal(literal) => out.printed(TAG_LITERAL, index, literal, text),
            }
            self.trees.push(ManuallyDrop::new(tree));
        }
    }

    /// The compiler's stream for the core's answer, in which `item` is the
    /// item stream as received (the answer may hand it back whole); an error
    /// describes what was malformed in it.
    pub fn decode(&self, bytes: &[u8], item: TokenStream) -> Result<TokenStream, String> {
        let mut reader = Reader {
            bytes,
            pos: 0,
            failed: false,
            error: String::new(),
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
            return Err(format!("{} bytes left over", bytes.len() - reader.pos));
        }
        Ok(stream)
    }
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

    /// The length and the bytes of `text` from `from` on, copied at once
    /// where they fit.
    fn text(&mut self, text: &[u8], from: usize) {
        let n = text.len();
        self.varint((n - from) as u32);
        if n - from > BYTES_ROOM - self.len {
            self.flush();
            if n - from > BYTES_ROOM {
                self.out.extend_from_slice(&text[from..]);
                return;
            }
        }
        let end = self.len + (n - from);
        self.buf[self.len..end].copy_from_slice(&text[from..]);
        self.len = end;
    }

    /// The tag, the span index and the printed form of an identifier or a
    /// literal, printed straight into the array: a String in between would
    /// cost its appends and a copy, checked calls all in an unoptimised
    /// build. A text too long for the array's one-byte length, and a raw
    /// identifier, are printed again into `slow`.
    fn printed(&mut self, tag: u8, index: u32, token: &dyn fmt::Display, slow: &mut String) {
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
            limit: text_at + MAX_SHORT_TEXT,
            overflow: false,
        };
        // Printing into the array cannot fail; a text that does not fit is
        // flagged instead.
        let _ = fmt::write(&mut sink, format_args!("{}", token));
        let overflow = sink.overflow;
        let n = self.len - text_at;
        let raw =
            tag == TAG_IDENT && n > 2 && self.buf[text_at] == b'r' && self.buf[text_at + 1] == b'#';
        if !overflow && !raw {
            self.buf[text_at - 1] = n as u8;
            return;
        }
        self.len = start;
        format_into(token, slow);
        let bytes = slow.as_bytes();
        let raw = tag == TAG_IDENT && bytes.len() > 2 && bytes[0] == b'r' && bytes[1] == b'#';
        self.byte(if raw { TAG_RAW_IDENT } else { tag });
        self.varint(index);
        self.text(bytes, if raw { 2 } else { 0 });
    }

    fn flush(&mut self) {
        self.out.extend_from_slice(&self.buf[..self.len]);
        self.len = 0;
    }
}

/// The longest text whose length takes one byte.
const MAX_SHORT_TEXT: usize = 127;

/// Prints into the array of `bytes` up to `limit`; a text that would go
/// beyond is flagged, and not written.
struct Sink<'b, 'o> {
    bytes: &'b mut Bytes<'o>,
    limit: usize,
    overflow: bool,
}

impl<'b, 'o> fmt::Write for Sink<'b, 'o> {
    fn write_str(&mut self, s: &str) -> fmt::Result {
        let text = s.as_bytes();
        let n = text.len();
        let mut len = self.bytes.len;
        if self.overflow || n > self.limit - len {
            self.overflow = true;
            return Ok(());
        }
        // Short texts a byte at a time: a slice copy is a chain of checked
        // calls in an unoptimised build, which pays only for longer ones.
        if n > 8 {
            self.bytes.buf[len..len + n].copy_from_slice(text);
            self.bytes.len = len + n;
            return Ok(());
        }
        let mut i = 0;
        while i < n {
            self.bytes.buf[len] = text[i];
            len += 1;
            i += 1;
        }
        self.bytes.len = len;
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

/// The printed form of a token into `text`, which keeps its storage from one
/// token to the next.
fn format_into(token: &dyn fmt::Display, text: &mut String) {
    use std::fmt::Write;
    text.clear();
    // Writing into a String cannot fail.
    let _ = write!(text, "{}", token);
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
    error: String,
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
/// collects them: no vector of trees in between.
struct Trees<'r, 'a> {
    reader: &'r mut Reader<'a>,
    table: &'r SpanTable,
    depth: usize,
    left: u32,
}

impl<'r, 'a> Iterator for Trees<'r, 'a> {
    type Item = TokenTree;

    fn next(&mut self) -> Option<TokenTree> {
        if self.reader.has_pending {
            self.reader.has_pending = false;
            return self.reader.pending.take();
        }
        while self.left > 0 && !self.reader.failed && !self.reader.at_part() {
            self.left -= 1;
            let tree = self.reader.tree(self.table, self.depth);
            if tree.is_some() {
                return tree;
            }
        }
        None
    }

    fn size_hint(&self) -> (usize, Option<usize>) {
        (self.left as usize, None)
    }
}

impl<'a> Reader<'a> {
    fn fail(&mut self, message: String) {
        if !self.failed {
            self.failed = true;
            self.error = message;
        }
    }

    fn stream(&mut self, table: &SpanTable, depth: usize) -> TokenStream {
        if depth > MAX_DEPTH {
            self.fail(format!("groups nested deeper than {} levels", MAX_DEPTH));
            return TokenStream::new();
        }
        let count = self.varint();
        // Every tree takes at least two bytes (the item tag, which comes
        // once, one); a larger count cannot be real.
        let left = if count as usize > (self.bytes.len() - self.pos) / 2 + 1 {
            self.fail("tree count beyond the end of the data".to_string());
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
                self.has_pending = false;
                if let Some(rest) = self.pending.take() {
                    let mut more = Vec::with_capacity(1);
                    more.push(TokenStream::from(rest));
                    stream.extend(more);
                }
            }
            return stream;
        }
        let mut trees = Trees {
            reader: self,
            table,
            depth,
            left,
        };
        // Most streams hold neither a text nor the item: their trees are the
        // stream.
        let leading = !trees.reader.at_part();
        let first: TokenStream = if leading {
            (&mut trees).collect()
        } else {
            TokenStream::new()
        };
        if trees.left == 0 || trees.reader.failed {
            return first;
        }
        // The item or a text stops the trees: the stream is then made of
        // parts, the runs of trees made here between the compiler's own
        // streams, and joined in one call.
        let mut parts = Vec::with_capacity(8);
        if leading {
            parts.push(first);
        }
        while trees.left > 0 && !trees.reader.failed {
            trees.left -= 1;
            let tag = trees.reader.byte();
            if tag == TAG_ITEM {
                match trees.reader.item.take() {
                    Some(item) => parts.push(item),
                    None => {
                        trees
                            .reader
                            .fail("the item is handed back twice".to_string());
                        return TokenStream::new();
                    }
                }
            } else {
                let text = trees.reader.text();
                if trees.reader.failed {
                    return TokenStream::new();
                }
                match text.parse::<TokenStream>() {
                    Ok(s) => parts.push(s),
                    Err(_) => {
                        let what = format!("the text `{}` is not tokens", text);
                        trees.reader.fail(what);
                        return TokenStream::new();
                    }
                }
            }
            if trees.left > 0 && !trees.reader.at_part() {
                if parts.len() == 1 {
                    // Trees right after the first part go onto it in the
                    // same call that makes them.
                    parts[0].extend(&mut trees);
                } else {
                    parts.push((&mut trees).collect());
                }
            }
        }
        // The first part is the stream that the others are added to: the
        // compiler extends it where it is instead of copying it first.
        let mut parts = parts.into_iter();
        let mut stream = parts.next().unwrap_or_default();
        stream.extend(parts);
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
                if self.dollar && text == "$crate" {
                    // Older compilers cannot make `$crate` through the
                    // interface; the core only ever copies it from the input.
                    if let Some(TokenTree::Ident(ident)) = table.tree(index) {
                        if ident.to_string() == "$crate" {
                            return Some(TokenTree::Ident(ident.clone()));
                        }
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
                    self.fail(format!(
                        "`{}` is not a punctuation character",
                        ch.escape_default()
                    ));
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
                match make_literal(text, span, &mut self.pending) {
                    Ok(tree) => {
                        self.has_pending = self.pending.is_some();
                        Some(tree)
                    }
                    Err(what) => {
                        self.fail(what);
                        None
                    }
                }
            }
            TAG_REFERENCE => {
                let index = self.varint();
                if self.failed {
                    return None;
                }
                match table.tree(index) {
                    Some(tree) => Some(tree.clone()),
                    None => {
                        self.fail(format!("reference {} names no input tree", index));
                        None
                    }
                }
            }
            _ => {
                self.fail(format!("unknown tag {}", tag));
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
            self.fail("unexpected end of data".to_string());
            0
        }
    }

    #[inline(always)]
    fn varint(&mut self) -> u32 {
        // Most integers are span indices below 128 or short lengths.
        let pos = self.pos;
        if pos < self.bytes.len() && self.bytes[pos] < 0x80 {
            self.pos = pos + 1;
            return u32::from(self.bytes[pos]);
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
                self.fail("malformed integer".to_string());
                return 0;
            }
            value |= u32::from(b & 0x7f) << shift;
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
                self.fail(format!("span index {} out of range", index));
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
            self.fail("text beyond the end of the data".to_string());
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
                self.fail("text is not UTF-8".to_string());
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
/// (the literal then waits in `pending`).
fn make_literal(
    text: &str,
    span: Span,
    pending: &mut Option<TokenTree>,
) -> Result<TokenTree, String> {
    if let Some(value) = plain_string(text) {
        let mut literal = Literal::string(value);
        literal.set_span(span);
        return Ok(TokenTree::Literal(literal));
    }
    if let Ok(mut literal) = text.parse::<Literal>() {
        literal.set_span(span);
        return Ok(TokenTree::Literal(literal));
    }
    let stream: TokenStream = text
        .parse()
        .map_err(|_| format!("`{}` is not a literal", text))?;
    // The trees one by one rather than collected: fewer generic functions
    // for this rare path, which every build of the crate compiles.
    let mut trees = stream.into_iter();
    let (first, second, third) = (trees.next(), trees.next(), trees.next());
    match (first, second, third) {
        (Some(TokenTree::Literal(mut literal)), None, None) => {
            literal.set_span(span);
            Ok(TokenTree::Literal(literal))
        }
        (Some(TokenTree::Punct(mut minus)), Some(TokenTree::Literal(mut literal)), None)
            if minus.as_char() == '-' =>
        {
            minus.set_span(span);
            literal.set_span(span);
            *pending = Some(TokenTree::Literal(literal));
            Ok(TokenTree::Punct(minus))
        }
        _ => Err(format!("`{}` is not a literal", text)),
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
    Some(&text[1..n - 1])
}
