#![inner] #[outer(a = "b")] /// doc
//! inner doc
/** block doc */ /*! inner block */ /* nested /* comment */ */
fn f<'a, T: 'a + ?Sized>(x: &'a mut T) -> impl Fn() -> ! where T: Into<Vec<u8>> {
    a += 1; b -= 2; c *= 3; d /= 4; e %= 5; f ^= 6; g &= 7; h |= 8; i <<= 9; j >>= 10;
    k == l != m <= n >= o && p || !q; r => s; t -> u; v::w::<X>(); $y #z @w ~v ?
    [(((({[]})))), {}] 'label: loop { break 'label; } r#type r#fn _ 'static
}
