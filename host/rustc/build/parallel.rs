// Running the compiles in parallel, on the tokens of Cargo's jobserver.
//
// One thread starts the compilers and looks in on them a few hundred times a
// second: the script compiles a fifth of a second faster without the
// standard library's threads, locks and shared counts (each an instantiation
// of their generic code), and a compile takes seconds. Only where the
// jobserver cannot be asked without waiting (not Linux) does a second thread
// wait for its bytes, so that as many compiles run as it grants.

/// The compiles to run.
struct Work {
    program: OsString,
    /// The compiler's arguments common to all units: the unit's own flags go
    /// between these two, so that CXXFLAGS can still override them.
    before: Vec<OsString>,
    /// CXXFLAGS.
    after: Vec<OsString>,
    /// The units, the most expensive first.
    units: Vec<Unit>,
    /// Those to compile, in the order to start them.
    todo: Vec<usize>,
    jobserver: Option<Jobserver>,
}

/// A compiler at work on a unit.
struct Running {
    child: process::Child,
    unit: usize,
    /// The jobserver's byte that it runs on; none for the script's own token.
    token: Option<u8>,
}

/// How long the loop sleeps when nothing has changed.
const POLL: std::time::Duration = std::time::Duration::from_millis(4);

/// Compiles every unit, in order (largest first), on as many compilers as
/// Cargo's jobserver grants (NUM_JOBS when there is none); starts no compile
/// after the first failure, and returns its error.
fn compile_all(work: &Work, jobs: usize) -> Result<(), String> {
    let total = work.todo.len();
    let mut running: Vec<Running> = Vec::new();
    let mut next = 0;
    let mut error = None;
    // The build script runs on a token of its own: one compiler runs on it.
    let mut own_free = true;
    // A jobserver that can be asked without waiting is asked in every round
    // while the script's own token is busy; one that cannot only then, and
    // the script waits for a byte (there is none to wait for at one job).
    let mut asking = work.jobserver.is_some() && jobs != 1;
    loop {
        let mut changed = false;
        let mut i = 0;
        while i < running.len() {
            let status = match running[i].child.try_wait() {
                Ok(None) => {
                    i += 1;
                    continue;
                }
                Ok(Some(status)) => Ok(status.success()),
                Err(e) => Err(format!("{}", e)),
            };
            let done = running.swap_remove(i);
            let result = finish(work, &work.units[done.unit], status);
            match (done.token, &work.jobserver) {
                (Some(byte), Some(jobserver)) => jobserver.release(byte),
                _ => own_free = true,
            }
            if let Err(e) = result {
                if error.is_none() {
                    error = Some(e);
                }
            }
            changed = true;
        }
        if error.is_none() && next < total {
            let mut token = None;
            let mut start = own_free;
            // A read that waits does so only while no compile of this script
            // holds a byte: one that did could not give it back meanwhile,
            // and the last byte of the jobserver might be that one.
            let mut held = false;
            for r in &running {
                held = held || r.token.is_some();
            }
            let may_wait = match &work.jobserver {
                Some(jobserver) if !start && asking => jobserver.waits(),
                _ => false,
            };
            if !start && !(held && may_wait) {
                match &work.jobserver {
                    Some(jobserver) if asking => match jobserver.acquire() {
                        Acquired::Byte(byte) => {
                            token = Some(byte);
                            start = true;
                        }
                        Acquired::Later => {}
                        Acquired::Closed => asking = false,
                    },
                    Some(_) => {}
                    None => start = running.len() < jobs,
                }
            }
            if start {
                if token.is_none() {
                    own_free = false;
                }
                let unit = work.todo[next];
                match start_compile(work, &work.units[unit]) {
                    Ok(child) => running.push(Running { child, unit, token }),
                    Err(e) => {
                        if let (Some(byte), Some(jobserver)) = (token, &work.jobserver) {
                            jobserver.release(byte);
                        }
                        own_free = own_free || token.is_none();
                        error = Some(e);
                    }
                }
                next += 1;
                changed = true;
            }
        }
        if error.is_some() || next == total {
            if let Some(jobserver) = &work.jobserver {
                jobserver.settle();
            }
            if running.is_empty() {
                break;
            }
        }
        if !changed {
            thread::sleep(POLL);
        }
    }
    match error {
        Some(e) => Err(e),
        None => Ok(()),
    }
}

/// The file that a unit's compiler writes its messages to (a pipe that
/// nobody reads while the compiler runs could fill and stop it).
fn log_path(unit: &Unit) -> PathBuf {
    unit.object.with_extension("log")
}

/// The compiler's command for a unit, writing its object under another name
/// first: an object that exists is complete.
fn compile_command(work: &Work, unit: &Unit) -> Command {
    let mut compile = Command::new(&work.program);
    for a in &work.before {
        arg(&mut compile, a);
    }
    if unit.large {
        for flag in GCC_LARGE_UNIT_FLAGS.iter() {
            compile.arg(flag);
        }
    }
    for a in &work.after {
        arg(&mut compile, a);
    }
    for private in &unit.private {
        let mut include = OsString::from("-I");
        include.push(private);
        arg(&mut compile, &include);
    }
    compile.arg("-c");
    arg(&mut compile, unit.source.as_os_str());
    compile.arg("-o");
    arg(&mut compile, unit.object.with_extension("tmp").as_os_str());
    compile
}

fn start_compile(work: &Work, unit: &Unit) -> Result<process::Child, String> {
    let mut compile = compile_command(work, unit);
    let log = log_path(unit);
    let file = match fs::File::create(&log) {
        Ok(file) => file,
        Err(e) => return Err(format!("cannot write {}: {}", log.display(), e)),
    };
    if let Ok(copy) = file.try_clone() {
        compile.stdout(copy);
    }
    compile.stdin(Stdio::null()).stderr(file);
    match compile.spawn() {
        Ok(child) => Ok(child),
        Err(e) => Err(cannot_run(work, &format!("{}", e))),
    }
}

fn cannot_run(work: &Work, reason: &str) -> String {
    format!(
        "cannot run the C++ compiler \"{}\" ({}); {}",
        Path::new(&work.program).display(),
        reason,
        COMPILER_HINT
    )
}

/// After a unit's compiler ended: its object moved into place; when a unit of
/// several layers failed, its layers compiled one by one, whose errors are
/// then the ones that count.
fn finish(work: &Work, unit: &Unit, status: Result<bool, String>) -> Result<(), String> {
    let log = log_path(unit);
    let messages = lossy(&fs::read(&log).unwrap_or_default());
    let _ = fs::remove_file(&log);
    let whole = match status {
        Ok(true) => place(unit),
        Ok(false) => Err(format!(
            "compiling {} failed:\n{}",
            unit.source.display(),
            messages
        )),
        Err(e) => Err(cannot_run(work, &e)),
    };
    if whole.is_ok() || unit.parts.is_empty() {
        return whole;
    }
    for part in &unit.parts {
        if !part.object.is_file() {
            compile_alone(work, part)?;
        }
    }
    cargo(
        "warning",
        &format_args!(
            "the core's layers compiled one by one: {} fails as one unit (file-local names of \
             two layers clash?)",
            unit.source.display()
        ),
    );
    Ok(())
}

/// Compiles a unit and waits for it.
fn compile_alone(work: &Work, unit: &Unit) -> Result<(), String> {
    match run_output(&mut compile_command(work, unit)) {
        Ok(o) if o.status.success() => place(unit),
        Ok(o) => Err(format!(
            "compiling {} failed:\n{}{}",
            unit.source.display(),
            lossy(&o.stdout),
            lossy(&o.stderr)
        )),
        Err(e) => Err(cannot_run(work, &e)),
    }
}

/// Moves a compiled object into place.
fn place(unit: &Unit) -> Result<(), String> {
    let partial = unit.object.with_extension("tmp");
    match fs::rename(&partial, &unit.object) {
        Ok(()) => Ok(()),
        Err(e) => Err(format!(
            "cannot move {} into place: {}",
            partial.display(),
            e
        )),
    }
}

/// The client side of the GNU make jobserver that Cargo hands its build
/// scripts (`--jobserver-auth=R,W` descriptors or `fifo:PATH`): one byte
/// read is one more job allowed, written back when the job ends.
struct Jobserver {
    read: std::mem::ManuallyDrop<fs::File>,
    write: std::mem::ManuallyDrop<fs::File>,
    /// The read side opened again not to wait (Linux), where the loop asks
    /// in passing.
    ask: Option<fs::File>,
    /// Elsewhere the thread that waits for bytes, started when units first
    /// wait for one; where none can run, a read waits for a byte.
    waiter: std::cell::RefCell<Option<Option<Waiter>>>,
}

/// What asking the jobserver for a byte gave.
enum Acquired {
    Byte(u8),
    /// None now: ask again later.
    Later,
    /// The jobserver is closed or broken.
    Closed,
}

impl Jobserver {
    fn from_env() -> Option<Jobserver> {
        let mut flags = None;
        let vars = ["CARGO_MAKEFLAGS", "MAKEFLAGS", "MFLAGS"];
        for var in vars.iter() {
            if let Ok(value) = env::var(var) {
                flags = Some(value);
                break;
            }
        }
        let flags = flags?;
        let mut auth = None;
        for word in words(&flags) {
            let value = match word.strip_prefix("--jobserver-auth=") {
                Some(value) => Some(value),
                None => word.strip_prefix("--jobserver-fds="),
            };
            if let Some(value) = value {
                auth = Some(value.to_string());
            }
        }
        let auth = auth?;
        if let Some(path) = auth.strip_prefix("fifo:") {
            let read = fs::OpenOptions::new()
                .read(true)
                .write(true)
                .open(path)
                .ok()?;
            let write = read.try_clone().ok()?;
            return Some(Jobserver {
                read: std::mem::ManuallyDrop::new(read),
                write: std::mem::ManuallyDrop::new(write),
                ask: open_without_waiting(Path::new(path)),
                waiter: std::cell::RefCell::new(None),
            });
        }
        let comma = find_byte(&auth, b',')?;
        let read = number(&auth[..comma])?;
        let write = number(&auth[comma + 1..])?;
        if read > i32::MAX as u64 || write > i32::MAX as u64 {
            return None;
        }
        let mut jobserver = Jobserver::from_fds(read as i32, write as i32)?;
        // A pipe's end opened again through /proc is a file description of
        // its own, whose flags are not Cargo's.
        jobserver.ask = open_without_waiting(&Path::new("/proc/self/fd").join(&auth[..comma]));
        Some(jobserver)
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
                read: std::mem::ManuallyDrop::new(fs::File::from_raw_fd(read)),
                write: std::mem::ManuallyDrop::new(fs::File::from_raw_fd(write)),
                ask: None,
                waiter: std::cell::RefCell::new(None),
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

    /// Whether asking waits for a byte (neither `ask` nor a waiting thread).
    fn waits(&self) -> bool {
        if self.ask.is_some() {
            return false;
        }
        let mut waiter = self.waiter.borrow_mut();
        if waiter.is_none() {
            *waiter = Some(Waiter::start(&self.read, &self.write));
        }
        matches!(*waiter, Some(None))
    }

    /// A byte if one is there (or, when `waits`, once one comes). A read
    /// that fails without waiting is tried again in the next round (the
    /// compiles go on on the script's own token meanwhile).
    fn acquire(&self) -> Acquired {
        use std::io::Read;
        let mut byte = [0u8];
        if let Some(ask) = &self.ask {
            return match (&*ask).read(&mut byte) {
                Ok(1) => Acquired::Byte(byte[0]),
                Ok(_) => Acquired::Closed,
                Err(_) => Acquired::Later,
            };
        }
        if !self.waits() {
            if let Some(Some(waiter)) = self.waiter.borrow().as_ref() {
                return waiter.take();
            }
        }
        // Read again when a signal interrupts the read.
        match (&*self.read).read_exact(&mut byte) {
            Ok(()) => Acquired::Byte(byte[0]),
            Err(_) => Acquired::Closed,
        }
    }

    /// Once no unit waits, stops the waiting thread: a byte that it offers
    /// goes back here, one that it reads later goes back from the thread.
    fn settle(&self) {
        let mut waiter = self.waiter.borrow_mut();
        if let Some(Some(running)) = waiter.as_ref() {
            while let Acquired::Byte(byte) = running.take() {
                self.release(byte);
            }
            *waiter = Some(None);
        }
    }

    fn release(&self, byte: u8) {
        use std::io::Write;
        // One byte goes in one write, or not at all.
        let _ = (&*self.write).write(&[byte]);
    }
}

// The jobserver asked without waiting, or a thread that waits for it.
use waiter::{open_without_waiting, Waiter};

/// Where a pipe's or fifo's read side can be opened again with a flag of its
/// own, the loop asks it without waiting and needs no thread.
#[cfg(all(
    target_os = "linux",
    any(
        target_arch = "x86_64",
        target_arch = "x86",
        target_arch = "aarch64",
        target_arch = "arm",
        target_arch = "riscv64",
        target_arch = "powerpc64",
        target_arch = "s390x",
        target_arch = "loongarch64"
    )
))]
mod waiter {
    use std::fs;
    use std::path::Path;

    /// The jobserver's read side opened with O_NONBLOCK, where its value is
    /// the common one of Linux.
    pub fn open_without_waiting(path: &Path) -> Option<fs::File> {
        use std::os::unix::fs::OpenOptionsExt;
        const O_NONBLOCK: i32 = 0o4000;
        fs::OpenOptions::new()
            .read(true)
            .custom_flags(O_NONBLOCK)
            .open(path)
            .ok()
    }

    pub struct Waiter;

    impl Waiter {
        pub fn start(_read: &fs::File, _write: &fs::File) -> Option<Waiter> {
            None
        }

        pub fn take(&self) -> super::Acquired {
            super::Acquired::Closed
        }
    }
}

/// Where a read cannot be asked not to wait (the flag would be Cargo's too),
/// a thread of its own waits for the bytes, while units wait for them, and
/// hands them over: as many compiles run as the jobserver grants.
#[cfg(not(all(
    target_os = "linux",
    any(
        target_arch = "x86_64",
        target_arch = "x86",
        target_arch = "aarch64",
        target_arch = "arm",
        target_arch = "riscv64",
        target_arch = "powerpc64",
        target_arch = "s390x",
        target_arch = "loongarch64"
    )
)))]
mod waiter {
    use std::fs;
    use std::path::Path;
    use std::sync::mpsc;

    pub fn open_without_waiting(_path: &Path) -> Option<fs::File> {
        None
    }

    /// The thread's bytes; none in the channel means the jobserver closed.
    pub struct Waiter {
        bytes: mpsc::Receiver<Option<u8>>,
    }

    impl Waiter {
        pub fn start(read: &fs::File, write: &fs::File) -> Option<Waiter> {
            let read = read.try_clone().ok()?;
            let write = write.try_clone().ok()?;
            let (send, bytes) = mpsc::sync_channel(0);
            let spawned = std::thread::Builder::new().spawn(move || {
                use std::io::{Read, Write};
                let mut byte = [0u8];
                loop {
                    if (&read).read_exact(&mut byte).is_err() {
                        let _ = send.send(None);
                        return;
                    }
                    // Nobody takes it once the compiles are done: it goes back.
                    if send.send(Some(byte[0])).is_err() {
                        let _ = (&write).write(&byte);
                        return;
                    }
                }
            });
            spawned.ok()?;
            Some(Waiter { bytes })
        }

        /// A byte that the thread has, if it has one now.
        pub fn take(&self) -> super::Acquired {
            match self.bytes.try_recv() {
                Ok(Some(byte)) => super::Acquired::Byte(byte),
                Ok(None) | Err(mpsc::TryRecvError::Disconnected) => super::Acquired::Closed,
                Err(mpsc::TryRecvError::Empty) => super::Acquired::Later,
            }
        }
    }
}
