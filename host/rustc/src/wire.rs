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

    fn add(&mut self, span: Span, tree: Option<&TokenTree>) -> u32 {
        let index = self.spans.len() as u32;
        self.spans.push(span);
        self.trees.push(tree.cloned());
        index
    }

    fn span(&self, index: u32) -> Result<Span, String> {
        self.spans
            .get(index as usize)
            .copied()
            .ok_or_else(|| format!("span index {} out of range", index))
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
    pub fn encode(&mut self, stream: TokenStream) -> Vec<u8> {
        let mut out = Vec::new();
        self.write_stream(stream, &mut out);
        out
    }

    fn write_stream(&mut self, stream: TokenStream, out: &mut Vec<u8>) {
        let trees: Vec<TokenTree> = stream.into_iter().collect();
        write_varint(trees.len() as u32, out);
        for tree in trees {
            self.write_tree(tree, out);
        }
    }

    fn write_tree(&mut self, tree: TokenTree, out: &mut Vec<u8>) {
        match &tree {
            TokenTree::Group(group) => {
                out.push(delimiter_tag(group.delimiter()));
                let whole = self.add(group.span(), Some(&tree));
                let open = self.add(group.span_open(), None);
                let close = self.add(group.span_close(), None);
                write_varint(whole, out);
                write_varint(open, out);
                write_varint(close, out);
                self.write_stream(group.stream(), out);
            }
            TokenTree::Ident(ident) => {
                let text = ident.to_string();
                let (tag, bare) = match text.strip_prefix("r#") {
                    Some(bare) => (TAG_RAW_IDENT, bare),
                    None => (TAG_IDENT, text.as_str()),
                };
                out.push(tag);
                write_varint(self.add(ident.span(), Some(&tree)), out);
                write_text(bare, out);
            }
            TokenTree::Punct(punct) => {
                out.push(match punct.spacing() {
                    Spacing::Alone => TAG_PUNCT_ALONE,
                    Spacing::Joint => TAG_PUNCT_JOINT,
                });
                // Punctuation characters are all ASCII.
                out.push(punct.as_char() as u8);
                write_varint(self.add(punct.span(), Some(&tree)), out);
            }
            TokenTree::Literal(literal) => {
                out.push(TAG_LITERAL);
                write_varint(self.add(literal.span(), Some(&tree)), out);
                write_text(&literal.to_string(), out);
            }
        }
    }

    /// The compiler's stream for the core's answer; an error describes what
    /// was malformed in it.
    pub fn decode(&self, bytes: &[u8]) -> Result<TokenStream, String> {
        let mut reader = Reader { bytes, pos: 0 };
        let stream = reader.stream(self, 0)?;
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

fn write_text(text: &str, out: &mut Vec<u8>) {
    write_varint(text.len() as u32, out);
    out.extend_from_slice(text.as_bytes());
}

struct Reader<'a> {
    bytes: &'a [u8],
    pos: usize,
}

impl<'a> Reader<'a> {
    fn stream(&mut self, table: &SpanTable, depth: usize) -> Result<TokenStream, String> {
        if depth > MAX_DEPTH {
            return Err(format!("groups nested deeper than {} levels", MAX_DEPTH));
        }
        let count = self.varint()? as usize;
        let mut trees = Vec::with_capacity(count.min(self.bytes.len() - self.pos));
        for _ in 0..count {
            self.tree(table, depth, &mut trees)?;
        }
        Ok(trees.into_iter().collect())
    }

    fn tree(
        &mut self,
        table: &SpanTable,
        depth: usize,
        out: &mut Vec<TokenTree>,
    ) -> Result<(), String> {
        let tag = self.byte()?;
        match tag {
            0..=3 => {
                let delimiter = match tag {
                    0 => Delimiter::Parenthesis,
                    1 => Delimiter::Brace,
                    2 => Delimiter::Bracket,
                    _ => Delimiter::None,
                };
                let span = table.span(self.varint()?)?;
                // The compiler keeps one span per group; its delimiters'
                // spans follow from it.
                self.varint()?;
                self.varint()?;
                let mut group = Group::new(delimiter, self.stream(table, depth + 1)?);
                group.set_span(span);
                out.push(TokenTree::Group(group));
            }
            TAG_IDENT | TAG_RAW_IDENT => {
                let index = self.varint()?;
                let span = table.span(index)?;
                let text = self.text()?;
                let ident = if tag == TAG_RAW_IDENT {
                    TokenTree::Ident(Ident::new_raw(text, span))
                } else if text == "$crate" {
                    // Older compilers cannot make `$crate` through the
                    // interface; the core only ever copies it from the input.
                    table
                        .dollar_crate(index)
                        .unwrap_or_else(|| Ident::new(text, span).into())
                } else {
                    TokenTree::Ident(Ident::new(text, span))
                };
                out.push(ident);
            }
            TAG_PUNCT_ALONE | TAG_PUNCT_JOINT => {
                let ch = self.byte()? as char;
                let span = table.span(self.varint()?)?;
                if !"=<>!~+-*/%^&|@.,;:#$?'".contains(ch) {
                    return Err(format!(
                        "`{}` is not a punctuation character",
                        ch.escape_default()
                    ));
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
                let span = table.span(self.varint()?)?;
                let text = self.text()?;
                push_literal(text, span, out)?;
            }
            TAG_REFERENCE => out.push(table.tree(self.varint()?)?),
            _ => return Err(format!("unknown tag {}", tag)),
        }
        Ok(())
    }

    fn byte(&mut self) -> Result<u8, String> {
        let b = *self
            .bytes
            .get(self.pos)
            .ok_or_else(|| "unexpected end of data".to_string())?;
        self.pos += 1;
        Ok(b)
    }

    fn varint(&mut self) -> Result<u32, String> {
        let mut value = 0u32;
        let mut shift = 0;
        loop {
            let b = self.byte()?;
            if shift == 28 && b > 0x0f {
                return Err("malformed integer".to_string());
            }
            value |= u32::from(b & 0x7f) << shift;
            if b & 0x80 == 0 {
                return Ok(value);
            }
            shift += 7;
        }
    }

    fn text(&mut self) -> Result<&'a str, String> {
        let len = self.varint()? as usize;
        if len > self.bytes.len() - self.pos {
            return Err("text beyond the end of the data".to_string());
        }
        let bytes = &self.bytes[self.pos..self.pos + len];
        self.pos += len;
        std::str::from_utf8(bytes).map_err(|_| "text is not UTF-8".to_string())
    }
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
