fn f() {
    let s = "no end;
}
