// Before the 2021 edition a name may stand right before `#`, as in this
// macro template.
macro_rules! template {
    ($($t:tt)*) => {};
}

template!(#name = #kind#value);
