// Written for the 2015 edition, where `async`, `await` and `try` are names.
use tarvo_web::get;

mod try {
    pub fn async() -> Result<u8, ()> {
        let value = try!(Ok(1));
        Ok(value)
    }
}

#[get("/await")]
fn await_it() -> Result<u8, ()> {
    let value = try!(try::async());
    Ok(value)
}
