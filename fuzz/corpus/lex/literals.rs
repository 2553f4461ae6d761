"a\n\t\\\"" r"raw" r#"with "quote""# b"bytes\x7f" br#"raw bytes"# c"c string" cr"raw c"
'c' '\'' '\u{1F600}' b'\x00' "x"suffix 1suffix 'a'.. "multi
line" "\u{202e}" '\\'
