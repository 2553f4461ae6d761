/* The one interface between the procedural-macro crate (Rust) and the C++
 * code-generation core. Everything crosses as bytes: the caller serializes
 * its two token streams, the core answers with an output stream or a panic
 * message. No C++ exception and no Rust panic ever crosses it.
 *
 * Wire format of a token stream (all integers are unsigned LEB128 varints of
 * at most 32 bits, "bytes" are UTF-8 without a terminator):
 *
 *   stream   = count tree{count}
 *   tree     = tag payload
 *   tag 0-3  group, delimiter = tag (0 parenthesis, 1 brace, 2 bracket, 3 none):
 *            span span_open span_close stream
 *   tag 4    identifier:      span length bytes
 *   tag 5    raw identifier:  span length bytes   (the text without "r#")
 *   tag 6    punctuation, alone: character(one byte) span
 *   tag 7    punctuation, joint: character(one byte) span
 *   tag 8    literal:         span length bytes   (its exact source text)
 *   tag 9    reference:       span                (output only, see below)
 *   tag 10   item:            (nothing)           (output only, see below)
 *   tag 11   text:            length bytes        (output only, see below)
 *
 * Spans are indices into a table that the caller keeps; index 0 is the
 * call site of the attribute being expanded. The core only ever hands back
 * indices that it received (or 0).
 *
 * A reference in the output stands for the input tree whose span (for a
 * group: whole span) has that index, unchanged. The caller numbers its input
 * spans so that every input tree has an index of its own, and the core only
 * answers with a reference when the output tree equals that input tree in
 * every token and span, so the compiler gets its own tokens back.
 *
 * An item tag in the output stands for the whole item stream as the caller
 * received it: all its trees, in order, unchanged. It counts as one tree of
 * the stream that holds it, and comes at most once. The caller puts the
 * compiler's own stream in its place, so the function that a route attribute
 * wraps, most of an answer, is neither read nor made again.
 *
 * A text in the output stands for tokens made at the call site, in source
 * form; it too counts as one tree of its stream. The caller has the compiler
 * lex it with every token at the call site (a procedural macro's
 * `TokenStream::from_str`) and puts the tokens in its place. The core writes
 * texts only of identifiers (plain, not raw), punctuation and groups other
 * than None, so that lexing gives back exactly those tokens with the same
 * spacing: a joint punctuation character stands against the next one, an
 * alone one is followed by a space or by a token that is not punctuation,
 * and no text ends with a joint one. Most texts are the fixed code around a
 * handler, written once in the core's source. The compiler keeps a source
 * file for every text that it has not seen before; the core's texts are the
 * same from one call to the next, so texts never hold literals, which are
 * often the handler's own (its name, its path). Making the commonest tokens
 * of an answer one by one, through the caller's code unoptimised in a debug
 * build and the compiler's interface a token at a time, costs more than the
 * compiler's own lexer.
 *
 * With TARVO_BRIDGE_NO_REFERENCES the output has neither items nor texts.
 */
#ifndef TARVO_BRIDGE_H
#define TARVO_BRIDGE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bumped whenever the wire format or a signature below changes. */
#define TARVO_BRIDGE_VERSION 2u

/* The release of the core, equal to the Rust crate's version: a crate links
 * only the core of its own release. */
#define TARVO_CODEGEN_VERSION "0.1.0"

/* tarvo_bridge_result.status */
#define TARVO_BRIDGE_TOKENS 0u /* data holds the output stream */
#define TARVO_BRIDGE_PANIC 1u  /* data holds the panic message; no tokens */

/* Flags of tarvo_bridge_expand. */
#define TARVO_BRIDGE_NO_REFERENCES 1u /* spell out every output tree (see above) */

typedef struct tarvo_bridge_result {
    uint32_t status;
    uint8_t* data; /* owned by the core; release with tarvo_bridge_free */
    size_t len;
} tarvo_bridge_result;

/* TARVO_BRIDGE_VERSION of the core that was linked. */
uint32_t tarvo_bridge_version(void);

/* TARVO_CODEGEN_VERSION of the core that was linked. The library also holds
 * the text "tarvo-codegen core version " TARVO_CODEGEN_VERSION, which the
 * crate's build script looks for in an installed core before linking it. */
const char* tarvo_bridge_core_version(void);

/* The macro table: its length, and the name of entry `index` (0-based
 * table position). Returns 0 and leaves the outputs alone when the index is
 * out of range. */
size_t tarvo_bridge_entry_count(void);
int tarvo_bridge_entry_name(size_t index, const char** name, size_t* len);

/* Runs the entry at table position `entry` (0-based) on the serialized
 * argument and item streams. Never fails to return: a malformed input, an
 * unknown entry or an internal failure comes back as a panic message. When
 * even that message cannot be allocated, status is TARVO_BRIDGE_PANIC with
 * no data. */
tarvo_bridge_result tarvo_bridge_expand(uint32_t entry, uint32_t flags, const uint8_t* args,
                                        size_t args_len, const uint8_t* item, size_t item_len);

/* Releases the result's buffer; safe on an empty or already freed result. */
void tarvo_bridge_free(tarvo_bridge_result* result);

#ifdef __cplusplus
}
#endif

#endif /* TARVO_BRIDGE_H */
