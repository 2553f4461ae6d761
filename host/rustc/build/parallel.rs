// Running the compiles in parallel, on the tokens of Cargo's jobserver.

/// The compiles to run and how far they are, shared by the threads that run
/// them.
struct Work {
    program: OsString,
    /// The compiler's arguments common to all units: the unit's own flags go
    /// between these two, so that CXXFLAGS can still override them.
    before: Vec<OsString>,
    /// CXXFLAGS.
    after: Vec<OsString>,
    /// The units to compile, in the order to start them.
    units: Vec<Unit>,
    jobserver: Option<Jobserver>,
    state: Mutex<State>,
    /// Signalled when a compile ends or a token goes back.
    changed: Condvar,
}

struct State {
    /// The first unit that no thread has taken yet.
    next: usize,
    /// Compiles running.
    running: usize,
    /// Jobserver tokens that threads of this script hold.
    tokens: usize,
    /// The first failure, after which no compile starts.
    error: Option<String>,
}

fn lock(work: &Work) -> std::sync::MutexGuard<'_, State> {
    match work.state.lock() {
        Ok(state) => state,
        Err(poisoned) => poisoned.into_inner(),
    }
}

/// Whether units wait for a compiler.
fn waiting(work: &Work) -> bool {
    let state = lock(work);
    state.error.is_none() && state.next < work.units.len()
}

/// A thread, of one type whatever it runs.
fn spawn(run: Box<dyn FnOnce() + Send>) {
    thread::spawn(run);
}

/// Compiles every unit, in order (largest first), on as many compilers as
/// Cargo's jobserver grants (NUM_JOBS when there is none); stops the build at
/// the first failure, and returns the compiler's output.
fn compile_all(work: Work, jobs: usize) -> Result<(), String> {
    let total = work.units.len();
    if total == 0 {
        return Ok(());
    }
    let work = Arc::new(work);
    if work.jobserver.is_some() {
        // One more compiler per token, asked for while units wait.
        let shared = Arc::clone(&work);
        spawn(Box::new(move || acquire_tokens(shared)));
    } else {
        for _ in 1..if jobs < total { jobs } else { total } {
            let shared = Arc::clone(&work);
            spawn(Box::new(move || compile_units(&shared)));
        }
    }
    // The build script runs on a token of its own.
    compile_units(&work);
    // Every token goes back before the script ends: one that it still held
    // at its exit would be lost to the rest of Cargo's build.
    let mut state = lock(&work);
    while state.running > 0 || state.tokens > 0 {
        state = match work.changed.wait(state) {
            Ok(state) => state,
            Err(poisoned) => poisoned.into_inner(),
        };
    }
    match state.error.take() {
        Some(e) => Err(e),
        None => Ok(()),
    }
}

/// Takes a token for each further compiler while units wait; a token that
/// comes too late goes straight back.
fn acquire_tokens(work: Arc<Work>) {
    let jobserver = match &work.jobserver {
        Some(jobserver) => jobserver,
        None => return,
    };
    while waiting(&work) {
        let byte = match jobserver.acquire() {
            Some(byte) => byte,
            None => break,
        };
        let wanted = {
            let mut state = lock(&work);
            let wanted = state.error.is_none() && state.next < work.units.len();
            if wanted {
                state.tokens += 1;
            }
            wanted
        };
        if !wanted {
            jobserver.release(byte);
            break;
        }
        let shared = Arc::clone(&work);
        spawn(Box::new(move || {
            compile_units(&shared);
            if let Some(jobserver) = &shared.jobserver {
                jobserver.release(byte);
            }
            lock(&shared).tokens -= 1;
            shared.changed.notify_all();
        }));
    }
}

/// Compiles waiting units until none is left.
fn compile_units(work: &Work) {
    loop {
        let next = {
            let mut state = lock(work);
            if state.error.is_some() || state.next == work.units.len() {
                return;
            }
            state.next += 1;
            state.running += 1;
            state.next - 1
        };
        let result = compile_or_split(work, &work.units[next]);
        {
            let mut state = lock(work);
            state.running -= 1;
            if let Err(e) = result {
                if state.error.is_none() {
                    state.error = Some(e);
                }
            }
        }
        work.changed.notify_all();
    }
}

/// Compiles a unit; when a unit of several layers fails, its layers one by
/// one, whose errors are then the ones that count.
fn compile_or_split(work: &Work, unit: &Unit) -> Result<(), String> {
    let whole = compile(work, unit);
    if whole.is_ok() || unit.parts.is_empty() {
        return whole;
    }
    for part in &unit.parts {
        if !part.object.is_file() {
            compile(work, part)?;
        }
    }
    println!(
        "cargo:warning=the core's layers compiled one by one: {} fails as one unit (file-local \
         names of two layers clash?)",
        unit.source.display()
    );
    Ok(())
}

fn compile(work: &Work, unit: &Unit) -> Result<(), String> {
    // Written under another name first: an object that exists is complete.
    let partial = unit.object.with_extension("tmp");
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
    arg(&mut compile, partial.as_os_str());
    match run_output(&mut compile) {
        Ok(o) if o.status.success() => match fs::rename(&partial, &unit.object) {
            Ok(()) => Ok(()),
            Err(e) => Err(format!(
                "cannot move {} into place: {}",
                partial.display(),
                e
            )),
        },
        Ok(o) => Err(format!(
            "compiling {} failed:\n{}{}",
            unit.source.display(),
            lossy(&o.stdout),
            lossy(&o.stderr)
        )),
        Err(e) => Err(format!(
            "cannot run the C++ compiler \"{}\" ({}); {}",
            Path::new(&work.program).display(),
            e,
            COMPILER_HINT
        )),
    }
}

/// The client side of the GNU make jobserver that Cargo hands its build
/// scripts (`--jobserver-auth=R,W` descriptors or `fifo:PATH`): one byte
/// read is one more job allowed, written back when the job ends.
struct Jobserver {
    read: std::mem::ManuallyDrop<fs::File>,
    write: std::mem::ManuallyDrop<fs::File>,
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
            });
        }
        let comma = find_byte(&auth, b',')?;
        let read = number(&auth[..comma])?;
        let write = number(&auth[comma + 1..])?;
        if read > i32::MAX as u64 || write > i32::MAX as u64 {
            return None;
        }
        Jobserver::from_fds(read as i32, write as i32)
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

    /// A byte, read again when a signal interrupts the read; none when the
    /// jobserver is closed or broken.
    fn acquire(&self) -> Option<u8> {
        use std::io::Read;
        let mut byte = [0u8];
        match (&*self.read).read_exact(&mut byte) {
            Ok(()) => Some(byte[0]),
            Err(_) => None,
        }
    }

    fn release(&self, byte: u8) {
        use std::io::Write;
        // One byte goes in one write, or not at all.
        let _ = (&*self.write).write(&[byte]);
    }
}
