//! Token streams in the byte form of the C interface (the format is described
//! in `include/tarvo_bridge.h`), and the table of spans that stand behind the
//! span indices in it.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

const TAG_IDENT: u8 = 4;
const TAG_RAW_IDENT: u8 = 5;
const TAG_PUNCT_ALONE: u8 = 6;
const TAG_PUNCT_JOINT: u8 = 7;
const TAG_LITERAL: u8 = 8;
const TAG_REFERENCE: u8 = 9;

/// The core nests no deeper than this (it refuses deeper input).
const MAX_DEPTH: usize = 1024;

/// The spans of one call, by index, and the input tree that owns each index
/// (for a group: its whole span), so that the core may answer with a
/// reference to it. Index 0 is the call site.
pub struct SpanTable {
    spans: Vec<Span>,
    trees: Vec<Option<TokenTree>>,
}

impl SpanTable {
    pub fn new() -> SpanTable {
        SpanTable {
            spans: vec![Span::call_site()],
            trees: vec![None],
        }
    }

    /// A new span index; the tree that owns it is filed under it later, by
    /// `keep`, so that it is moved into the table rather than cloned (a clone
    /// of a group is a call into the compiler).
    fn add(&mut self, span: Span) -> u32 {
        let index = self.spans.len() as u32;
        self.spans.push(span);
        self.trees.push(None);
        index
    }

    fn keep(&mut self, index: u32, tree: TokenTree) {
        self.trees[index as usize] = Some(tree);
    }

    /// The input's own `$crate` identifier at this span index.
    fn dollar_crate(&self, index: u32) -> Option<TokenTree> {
        match self.trees.get(index as usize) {
            Some(Some(TokenTree::Ident(ident))) if ident.to_string() == "$crate" => {
                Some(TokenTree::Ident(ident.clone()))
            }
            _ => None,
        }
    }

    fn tree(&self, index: u32) -> Result<TokenTree, String> {
        match self.trees.get(index as usize) {
            Some(Some(tree)) => Ok(tree.clone()),
            _ => Err(format!("reference {} names no input tree", index)),
        }
    }

    /// The byte form of a stream received from the compiler. Every tree gets
    /// span indices of its own.
    ///
    /// The macros run unoptimised in a debug build of the user's program, so
    /// this does the least per token: one pass, no adaptors, and the text of
    /// identifiers and literals formatted into one reused buffer.
    pub fn encode(&mut self, stream: TokenStream) -> Vec<u8> {
        let mut out = Vec::with_capacity(256);
        let mut text = String::new();
        self.write_stream(stream, &mut out, &mut text);
        out
    }

    fn write_stream(&mut self, stream: TokenStream, out: &mut Vec<u8>, text: &mut String) {
        let trees: Vec<TokenTree> = stream.into_iter().collect();
        write_varint(trees.len() as u32, out);
        for tree in trees {
            self.write_tree(tree, out, text);
        }
    }

    fn write_tree(&mut self, tree: TokenTree, out: &mut Vec<u8>, text: &mut String) {
        let index = match &tree {
            TokenTree::Group(group) => {
                out.push(delimiter_tag(group.delimiter()));
                let whole = self.add(group.span());
                let open = self.add(group.span_open());
                let close = self.add(group.span_close());
                write_varint(whole, out);
                write_varint(open, out);
                write_varint(close, out);
                self.write_stream(group.stream(), out, text);
                whole
            }
            TokenTree::Ident(ident) => {
                let index = self.add(ident.span());
                format_into(ident, text);
                let bytes = text.as_bytes();
                if bytes.len() > 2 && bytes[0] == b'r' && bytes[1] == b'#' {
                    out.push(TAG_RAW_IDENT);
                    write_varint(index, out);
                    write_bytes(&bytes[2..], out);
                } else {
                    out.push(TAG_IDENT);
                    write_varint(index, out);
                    write_bytes(bytes, out);
                }
                index
            }
            TokenTree::Punct(punct) => {
                out.push(match punct.spacing() {
                    Spacing::Alone => TAG_PUNCT_ALONE,
                    Spacing::Joint => TAG_PUNCT_JOINT,
                });
                // Punctuation characters are all ASCII.
                out.push(punct.as_char() as u8);
                let index = self.add(punct.span());
                write_varint(index, out);
                index
            }
            TokenTree::Literal(literal) => {
                out.push(TAG_LITERAL);
                let index = self.add(literal.span());
                write_varint(index, out);
                format_into(literal, text);
                write_bytes(text.as_bytes(), out);
                index
            }
        };
        self.keep(index, tree);
    }

    /// The compiler's stream for the core's answer; an error describes what
    /// was malformed in it.
    pub fn decode(&self, bytes: &[u8]) -> Result<TokenStream, String> {
        let mut reader = Reader {
            bytes,
            pos: 0,
            error: None,
        };
        let stream = reader.stream(self, 0);
        if let Some(what) = reader.error {
            return Err(what);
        }
        if reader.pos != bytes.len() {
            return Err(format!("{} bytes left over", bytes.len() - reader.pos));
        }
        Ok(stream)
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

fn write_varint(mut value: u32, out: &mut Vec<u8>) {
    while value >= 0x80 {
        out.push((value as u8) | 0x80);
        value >>= 7;
    }
    out.push(value as u8);
}

fn write_bytes(bytes: &[u8], out: &mut Vec<u8>) {
    write_varint(bytes.len() as u32, out);
    out.extend_from_slice(bytes);
}

/// The printed form of a token into `text`, which keeps its storage from one
/// token to the next.
fn format_into(token: &dyn std::fmt::Display, text: &mut String) {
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
    error: Option<String>,
}

impl<'a> Reader<'a> {
    fn fail(&mut self, message: String) {
        if self.error.is_none() {
            self.error = Some(message);
        }
    }

    fn stream(&mut self, table: &SpanTable, depth: usize) -> TokenStream {
        if depth > MAX_DEPTH {
            self.fail(format!("groups nested deeper than {} levels", MAX_DEPTH));
            return TokenStream::new();
        }
        let count = self.varint() as usize;
        let mut trees = Vec::with_capacity(count.min(self.bytes.len() - self.pos));
        let mut i = 0;
        while i < count && self.error.is_none() {
            self.tree(table, depth, &mut trees);
            i += 1;
        }
        trees.into_iter().collect()
    }

    fn tree(&mut self, table: &SpanTable, depth: usize, out: &mut Vec<TokenTree>) {
        let tag = self.byte();
        if self.error.is_some() {
            return;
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
                if self.error.is_none() {
                    let mut group = Group::new(delimiter, stream);
                    group.set_span(span);
                    out.push(TokenTree::Group(group));
                }
            }
            TAG_IDENT | TAG_RAW_IDENT => {
                let index = self.varint();
                let span = self.span_at(table, index);
                let text = self.text();
                if self.error.is_some() {
                    return;
                }
                let ident = if tag == TAG_RAW_IDENT {
                    TokenTree::Ident(Ident::new_raw(text, span))
                } else if text == "$crate" {
                    // Older compilers cannot make `$crate` through the
                    // interface; the core only ever copies it from the input.
                    match table.dollar_crate(index) {
                        Some(tree) => tree,
                        None => TokenTree::Ident(Ident::new(text, span)),
                    }
                } else {
                    TokenTree::Ident(Ident::new(text, span))
                };
                out.push(ident);
            }
            TAG_PUNCT_ALONE | TAG_PUNCT_JOINT => {
                let ch = self.byte() as char;
                let span = self.span(table);
                if self.error.is_some() {
                    return;
                }
                if !is_punct_char(ch) {
                    self.fail(format!(
                        "`{}` is not a punctuation character",
                        ch.escape_default()
                    ));
                    return;
                }
                let spacing = if tag == TAG_PUNCT_JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(span);
                out.push(TokenTree::Punct(punct));
            }
            TAG_LITERAL => {
                let span = self.span(table);
                let text = self.text();
                if self.error.is_some() {
                    return;
                }
                if let Err(what) = push_literal(text, span, out) {
                    self.fail(what);
                }
            }
            TAG_REFERENCE => {
                let index = self.varint();
                if self.error.is_some() {
                    return;
                }
                match table.tree(index) {
                    Ok(tree) => out.push(tree),
                    Err(what) => self.fail(what),
                }
            }
            _ => self.fail(format!("unknown tag {}", tag)),
        }
    }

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

    fn varint(&mut self) -> u32 {
        // Most integers are span indices below 128 or short lengths.
        let pos = self.pos;
        if pos < self.bytes.len() && self.bytes[pos] < 0x80 {
            self.pos = pos + 1;
            return u32::from(self.bytes[pos]);
        }
        let mut value = 0u32;
        let mut shift = 0;
        loop {
            let b = self.byte();
            if self.error.is_some() {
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

    fn span(&mut self, table: &SpanTable) -> Span {
        let index = self.varint();
        self.span_at(table, index)
    }

    /// The span at `index`; the call site (index 0, always there) after a fault.
    fn span_at(&mut self, table: &SpanTable, index: u32) -> Span {
        let i = index as usize;
        if i < table.spans.len() {
            table.spans[i]
        } else {
            self.fail(format!("span index {} out of range", index));
            table.spans[0]
        }
    }

    fn text(&mut self) -> &'a str {
        let len = self.varint() as usize;
        if self.error.is_some() {
            return "";
        }
        if len > self.bytes.len() - self.pos {
            self.fail("text beyond the end of the data".to_string());
            return "";
        }
        let bytes: &'a [u8] = self.bytes;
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
/// as a token stream, which gives a negative number as "-" and the literal.
fn push_literal(text: &str, span: Span, out: &mut Vec<TokenTree>) -> Result<(), String> {
    if let Ok(mut literal) = text.parse::<Literal>() {
        literal.set_span(span);
        out.push(TokenTree::Literal(literal));
        return Ok(());
    }
    let stream: TokenStream = text
        .parse()
        .map_err(|_| format!("`{}` is not a literal", text))?;
    let trees: Vec<TokenTree> = stream.into_iter().collect();
    let well_formed = match trees.as_slice() {
        [TokenTree::Literal(_)] => true,
        [TokenTree::Punct(minus), TokenTree::Literal(_)] => minus.as_char() == '-',
        _ => false,
    };
    if !well_formed {
        return Err(format!("`{}` is not a literal", text));
    }
    for mut tree in trees {
        tree.set_span(span);
        out.push(tree);
    }
    Ok(())
}
