fn exprs() {
    let a = 1 + 2 * 3 - -4 / !x % y;
    let b = if a { b } else if c { d } else { e };
    let c = match x { Some(y) if y > 0 => y, None | Some(_) => 0, };
    let d = |a: u8, b| -> u8 { a + b };
    let e = async move { x.await? };
    let f = [1; 3]; let g = (1,); let h = S { a, b: 2, ..Default::default() };
    let i = x as u8 as u16; let j = &mut *k; let l = a..b; let m = ..=c;
    'outer: for i in 0..10 { while let Some(x) = it.next() { continue 'outer; } }
    loop { break 'outer 5; }
    unsafe { ptr::read(p) };
    let n = x.0.1 .2;
    let o = 1. .max(2.);
    return;
}
