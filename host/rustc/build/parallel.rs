//! Running the compiles in parallel, on the tokens of Cargo's jobserver.

use std::collections::VecDeque;
use std::env;
use std::ffi::OsString;
use std::fs::{self, File};
use std::io::{Read, Write};
use std::mem::ManuallyDrop;
use std::process::{Command, Stdio};
use std::sync::{mpsc, Arc, Condvar, Mutex};
use std::thread;

use crate::plan::Unit;
use crate::COMPILER_HINT;

/// The compiler's arguments common to all units: the unit's own flags go
/// between the two, so that CXXFLAGS can still override them.
pub(crate) struct Args {
    pub(crate) before: Vec<OsString>,
    /// CXXFLAGS.
    pub(crate) after: Vec<OsString>,
}

struct Queue {
    units: VecDeque<Arc<Unit>>,
    /// Units taken by a compiler so far.
    started: usize,
    failed: bool,
    /// Jobserver tokens that threads of this script hold.
    tokens: usize,
}

/// What a compiler thread needs; cloned for every thread.
#[derive(Clone)]
struct Workers {
    queue: Arc<Mutex<Queue>>,
    /// Signalled when a token goes back.
    returned: Arc<Condvar>,
    program: Arc<OsString>,
    args: Arc<Args>,
    done: mpsc::Sender<Result<(), String>>,
}

impl Workers {
    /// A thread that compiles waiting units until none is left, then hands
    /// back its jobserver token, if it holds one.
    fn spawn(&self, token: Option<(Arc<Jobserver>, u8)>) {
        let me = self.clone();
        thread::spawn(move || {
            while let Some(unit) = me.next() {
                let _ = me.done.send(compile_or_split(&me.program, &me.args, &unit));
            }
            if let Some((jobserver, byte)) = token {
                me.give_back(&jobserver, byte);
            }
        });
    }

    fn take_token(&self) {
        self.queue.lock().unwrap().tokens += 1;
    }

    fn give_back(&self, jobserver: &Jobserver, byte: u8) {
        jobserver.release(byte);
        self.queue.lock().unwrap().tokens -= 1;
        self.returned.notify_all();
    }

    /// Waits until every token is back: one that the script still held at
    /// its exit would be lost to the rest of Cargo's build.
    fn wait_for_tokens(&self) {
        let mut q = self.queue.lock().unwrap();
        while q.tokens > 0 {
            q = self.returned.wait(q).unwrap();
        }
    }

    fn next(&self) -> Option<Arc<Unit>> {
        let mut q = self.queue.lock().unwrap();
        if q.failed {
            return None;
        }
        let unit = q.units.pop_front();
        q.started += unit.is_some() as usize;
        unit
    }

    fn waiting(&self) -> bool {
        let q = self.queue.lock().unwrap();
        !q.failed && !q.units.is_empty()
    }
}

/// Compiles every unit, largest first, on as many compilers as Cargo's
/// jobserver grants (NUM_JOBS when there is none); stops the build at the
/// first failure, and returns the compiler's output.
pub(crate) fn compile_all(
    program: &OsString,
    args: Arc<Args>,
    units: Vec<Arc<Unit>>,
) -> Result<(), String> {
    let total = units.len();
    if total == 0 {
        return Ok(());
    }
    let queue = Arc::new(Mutex::new(Queue {
        units: units.into(),
        started: 0,
        failed: false,
        tokens: 0,
    }));
    let (done, results) = mpsc::channel();
    let workers = Workers {
        queue: Arc::clone(&queue),
        returned: Arc::new(Condvar::new()),
        program: Arc::new(program.clone()),
        args,
        done,
    };
    // The build script runs on a token of its own.
    workers.spawn(None);
    match Jobserver::from_env() {
        Some(jobserver) => {
            // One more compiler per token, asked for while units wait; a
            // token that comes too late goes straight back.
            let jobserver = Arc::new(jobserver);
            let workers = workers.clone();
            thread::spawn(move || {
                while workers.waiting() {
                    let byte = match jobserver.acquire() {
                        Some(byte) => byte,
                        None => break,
                    };
                    workers.take_token();
                    if !workers.waiting() {
                        workers.give_back(&jobserver, byte);
                        break;
                    }
                    workers.spawn(Some((Arc::clone(&jobserver), byte)));
                }
            });
        }
        None => {
            let jobs: usize = env::var("NUM_JOBS")
                .ok()
                .and_then(|j| j.parse().ok())
                .unwrap_or(1);
            for _ in 1..jobs.min(total) {
                workers.spawn(None);
            }
        }
    }
    let mut finished = 0;
    let mut first_error = None;
    for result in results.iter() {
        finished += 1;
        if let Err(e) = result {
            let mut q = queue.lock().unwrap();
            q.failed = true;
            q.units.clear();
            first_error.get_or_insert(e);
        }
        let q = queue.lock().unwrap();
        if q.units.is_empty() && q.started == finished {
            break;
        }
    }
    workers.wait_for_tokens();
    first_error.map_or(Ok(()), Err)
}

/// Compiles a unit; when a unit of several layers fails, its layers one by
/// one, whose errors are then the ones that count.
fn compile_or_split(program: &OsString, args: &Args, unit: &Unit) -> Result<(), String> {
    let whole = compile(program, args, unit);
    if whole.is_ok() || unit.parts.is_empty() {
        return whole;
    }
    for part in &unit.parts {
        if !part.object.is_file() {
            compile(program, args, part)?;
        }
    }
    println!(
        "cargo:warning=the core's layers compiled one by one: {} fails as one unit (file-local \
         names of two layers clash?)",
        unit.source.display()
    );
    Ok(())
}

fn compile(program: &OsString, args: &Args, unit: &Unit) -> Result<(), String> {
    // Written under another name first: an object that exists is complete.
    let partial = unit.object.with_extension("tmp");
    let output = Command::new(program)
        .args(&args.before)
        .args(&unit.flags)
        .args(&args.after)
        .args(unit.private.iter().map(|p| {
            let mut private = OsString::from("-I");
            private.push(p);
            private
        }))
        .arg("-c")
        .arg(&unit.source)
        .arg("-o")
        .arg(&partial)
        .stdin(Stdio::null())
        .output();
    match output {
        Ok(o) if o.status.success() => fs::rename(&partial, &unit.object)
            .map_err(|e| format!("cannot move {} into place: {}", partial.display(), e)),
        Ok(o) => Err(format!(
            "compiling {} failed:\n{}{}",
            unit.source.display(),
            String::from_utf8_lossy(&o.stdout),
            String::from_utf8_lossy(&o.stderr)
        )),
        Err(e) => Err(format!(
            "cannot run the C++ compiler {:?} ({}); {}",
            program, e, COMPILER_HINT
        )),
    }
}

/// The client side of the GNU make jobserver that Cargo hands its build
/// scripts (`--jobserver-auth=R,W` descriptors or `fifo:PATH`): one byte
/// read is one more job allowed, written back when the job ends.
struct Jobserver {
    read: ManuallyDrop<File>,
    write: ManuallyDrop<File>,
}

impl Jobserver {
    fn from_env() -> Option<Jobserver> {
        let flags = ["CARGO_MAKEFLAGS", "MAKEFLAGS", "MFLAGS"]
            .iter()
            .find_map(|v| env::var(v).ok())?;
        let auth = flags
            .split_whitespace()
            .filter_map(|w| {
                w.strip_prefix("--jobserver-auth=")
                    .or_else(|| w.strip_prefix("--jobserver-fds="))
            })
            .last()?;
        if let Some(path) = auth.strip_prefix("fifo:") {
            let read = fs::OpenOptions::new()
                .read(true)
                .write(true)
                .open(path)
                .ok()?;
            let write = read.try_clone().ok()?;
            return Some(Jobserver {
                read: ManuallyDrop::new(read),
                write: ManuallyDrop::new(write),
            });
        }
        let (r, w) = auth.split_once(',')?;
        Jobserver::from_fds(r.parse().ok()?, w.parse().ok()?)
    }

    #[cfg(unix)]
    fn from_fds(read: i32, write: i32) -> Option<Jobserver> {
        use std::os::unix::io::FromRawFd;
        if read < 0 || write < 0 {
            return None;
        }
        // SAFETY: the descriptors were inherited from Cargo for this purpose;
        // ManuallyDrop keeps them open, as they are not this process's to
        // close. An invalid one fails fstat and the jobserver is not used.
        let jobserver = unsafe {
            Jobserver {
                read: ManuallyDrop::new(File::from_raw_fd(read)),
                write: ManuallyDrop::new(File::from_raw_fd(write)),
            }
        };
        if jobserver.read.metadata().is_err() || jobserver.write.metadata().is_err() {
            return None;
        }
        Some(jobserver)
    }

    #[cfg(not(unix))]
    fn from_fds(_read: i32, _write: i32) -> Option<Jobserver> {
        None
    }

    fn acquire(&self) -> Option<u8> {
        let mut byte = [0u8];
        loop {
            match (&*self.read).read(&mut byte) {
                Ok(1) => return Some(byte[0]),
                Ok(_) => return None,
                Err(e) if e.kind() == std::io::ErrorKind::Interrupted => continue,
                Err(_) => return None,
            }
        }
    }

    fn release(&self, byte: u8) {
        let _ = (&*self.write).write_all(&[byte]);
    }
}
