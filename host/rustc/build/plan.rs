// Which sources go into which compiler run. Every unit repeats the standard
// headers, the shared project headers and the inline code they instantiate,
// so the fewer units the less CPU; the jobs at hand and the compiler's memory
// say how few.

/// The measured cost of each source (scripts/build-bench/unit-costs.py).
const COSTS_FILE: &str = "costs.txt";
/// The cost table's name for a layer's headers.
const LAYER_HEADERS: &str = "*";
/// Units are about this expensive (in the cost table's CPU milliseconds)
/// when there are jobs to spare: smaller ones would spread over more cores
/// for little less wall time and much more CPU.
const UNIT_COST: u64 = 5_000;
/// No unit is more expensive than this, whatever the jobs: about a quarter
/// of the core, which compiles in well under 300 MB of compiler memory (with
/// the collector settings below for GCC).
const MAX_UNIT_COST: u64 = 8_000;
/// GCC collects its garbage only once its heap has doubled and passed
/// 128 MB (its defaults on a machine with plenty of memory), so a large unit
/// peaks far above what it holds live: at MAX_UNIT_COST up to 330 MB by
/// default, about 260 MB with these settings, for a few per cent more CPU.
const GCC_LARGE_UNIT_FLAGS: &[&str] = &[
    "--param=ggc-min-expand=50",
    "--param=ggc-min-heapsize=49152",
];
/// From this cost on, a unit is large.
const LARGE_UNIT_COST: u64 = 5_000;
/// Layers whose files are not unity-safe yet, compiled file by file (none today).
const NOT_UNITY_SAFE: &[&str] = &[];

/// One compiler run: a source file, or a generated file that includes several.
struct Unit {
    source: PathBuf,
    /// The object's name before its hash.
    stem: String,
    /// A hash of the unit's sources and of the headers they reach.
    key: u64,
    /// Named once the compiler is known: see `name_objects`.
    object: PathBuf,
    /// The private include folders of the unit's layers.
    private: Vec<PathBuf>,
    /// Whether the unit is large enough for GCC_LARGE_UNIT_FLAGS.
    large: bool,
    /// The estimated cost; the compiles run most expensive first.
    cost: u64,
    /// For a unit of several layers, the same sources as one unit per layer.
    /// File-local names are unique only within a layer, so when two layers'
    /// names clash these are compiled instead.
    parts: Vec<Unit>,
}

/// A source file of a layer, with what it is estimated to cost.
#[derive(Clone)]
struct Source {
    layer: usize,
    path: PathBuf,
    cost: u64,
}

/// What the plan depends on besides the sources.
struct Setting<'a> {
    layers: &'a [Layer],
    objects_dir: &'a Path,
    jobs: usize,
}

/// A line of the cost table.
struct Cost {
    layer: String,
    source: String,
    cost: u64,
}

/// The sources that each layer's sources.txt names, grouped into units, the
/// most expensive first.
fn plan_units(set: &Setting, costs_file: &Path) -> Vec<Unit> {
    let costs = read_costs(costs_file);
    let mut sources = Vec::new();
    let mut known = Vec::new();
    for index in 0..set.layers.len() {
        let layer = &set.layers[index];
        let list = layer.dir.join("sources.txt");
        let text = read_text(&list);
        for name in list_lines(&text) {
            let mut skipped = false;
            for skip in &layer.skip {
                skipped = skipped || skip == name;
            }
            if skipped {
                continue;
            }
            let path = layer.dir.join(name);
            if !path.is_file() {
                fail(&format!(
                    "{} names {}, which does not exist",
                    list.display(),
                    path.display()
                ));
            }
            let cost = find_cost(&costs, &layer.name, name);
            if cost > 0 {
                known.push(cost);
            }
            sources.push(Source {
                layer: index,
                path,
                cost,
            });
        }
    }
    // A source that the table does not know (it is new) counts as a typical
    // one; without a table, all count the same.
    sort_descending(&mut known);
    let typical = if known.is_empty() {
        1_000
    } else {
        known[(known.len() - 1) / 2]
    };
    let mut merged = Vec::new();
    let mut alone = Vec::new();
    for mut source in sources {
        if source.cost == 0 {
            source.cost = typical;
        }
        let mut unsafe_layer = false;
        for name in NOT_UNITY_SAFE.iter() {
            unsafe_layer = unsafe_layer || set.layers[source.layer].name == *name;
        }
        if unsafe_layer {
            alone.push(source);
        } else {
            merged.push(source);
        }
    }
    let mut layer_costs = Vec::new();
    for layer in set.layers {
        layer_costs.push(find_cost(&costs, &layer.name, LAYER_HEADERS));
    }
    let total = group_cost(&merged, &layer_costs);
    // As many units as jobs while they stay above UNIT_COST; when that
    // would make them larger than MAX_UNIT_COST, a multiple of the jobs, so
    // that the last round of compiles keeps every job busy.
    let fewest = ceil_div(total, MAX_UNIT_COST);
    let mut wanted = ceil_div(total, UNIT_COST);
    if set.jobs < wanted {
        wanted = if set.jobs > 0 { set.jobs } else { 1 };
    }
    if wanted < fewest {
        wanted *= ceil_div(fewest as u64, wanted as u64);
    }
    let mut files = Files::default();
    let mut units = Vec::new();
    let mut start = 0;
    let runs = partition(&merged, &layer_costs, wanted);
    for n in 0..runs.len() {
        let group = &merged[start..start + runs[n]];
        start += runs[n];
        let name = format!("core_{}", n);
        units.push(make_unit(set, &layer_costs, group, &name, true, &mut files));
    }
    for n in 0..alone.len() {
        let name = format!("alone_{}", n);
        let group = &alone[n..n + 1];
        units.push(make_unit(
            set,
            &layer_costs,
            group,
            &name,
            false,
            &mut files,
        ));
    }
    // Most expensive first, the earlier of two alike first (a selection
    // sort: there are a few units).
    let mut sorted = Vec::new();
    while !units.is_empty() {
        let mut most = 0;
        for i in 1..units.len() {
            if units[i].cost > units[most].cost {
                most = i;
            }
        }
        sorted.push(units.remove(most));
    }
    sorted
}

fn sort_descending(values: &mut [u64]) {
    for i in 1..values.len() {
        let mut j = i;
        while j > 0 && values[j - 1] < values[j] {
            let value = values[j];
            values[j] = values[j - 1];
            values[j - 1] = value;
            j -= 1;
        }
    }
}

fn ceil_div(a: u64, b: u64) -> usize {
    if a > b {
        ((a + b - 1) / b) as usize
    } else {
        1
    }
}

/// What a unit of these sources costs: theirs, and each layer's headers once.
fn group_cost(group: &[Source], layer_costs: &[u64]) -> u64 {
    let mut cost = 0;
    for i in 0..group.len() {
        cost += group[i].cost;
        if i == 0 || group[i - 1].layer != group[i].layer {
            cost += layer_costs[group[i].layer];
        }
    }
    cost
}

/// Splits the sources, in order, into at most `parts` runs of consecutive
/// ones whose most expensive is as cheap as it can be; returns the runs'
/// lengths. Consecutive sources are of one layer or of neighbouring layers,
/// which include the same headers.
fn partition(items: &[Source], layer_costs: &[u64], parts: usize) -> Vec<usize> {
    let mut low = 0;
    let mut high = 0;
    for item in items {
        let alone = item.cost + layer_costs[item.layer];
        if alone > low {
            low = alone;
        }
        high += item.cost;
    }
    for &cost in layer_costs {
        high += cost;
    }
    while low < high {
        let mid = low + (high - low) / 2;
        if runs_within(items, layer_costs, mid).len() <= parts {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    runs_within(items, layer_costs, low)
}

/// The runs of sources, each as long as it can be without costing more than
/// `limit`.
fn runs_within(items: &[Source], layer_costs: &[u64], limit: u64) -> Vec<usize> {
    let mut runs = Vec::new();
    let mut len = 0;
    let mut sum = 0;
    for i in 0..items.len() {
        let item = &items[i];
        let new_layer = len == 0 || items[i - 1].layer != item.layer;
        let more = item.cost
            + if new_layer {
                layer_costs[item.layer]
            } else {
                0
            };
        if len > 0 && sum + more > limit {
            runs.push(len);
            len = 0;
            sum = item.cost + layer_costs[item.layer];
        } else {
            sum += more;
        }
        len += 1;
    }
    if len > 0 {
        runs.push(len);
    }
    runs
}

fn make_unit(
    set: &Setting,
    layer_costs: &[u64],
    group: &[Source],
    name: &str,
    split_on_failure: bool,
    files: &mut Files,
) -> Unit {
    let mut layers = Vec::new();
    for s in group {
        if layers.is_empty() || layers[layers.len() - 1] != s.layer {
            layers.push(s.layer);
        }
    }
    let mut private = Vec::new();
    for &l in &layers {
        private.push(set.layers[l].private.clone());
    }
    let cost = group_cost(group, layer_costs);
    let mut parts = Vec::new();
    if split_on_failure && layers.len() > 1 {
        for &l in &layers {
            let mut part = Vec::new();
            for s in group {
                if s.layer == l {
                    part.push(s.clone());
                }
            }
            let part_name = format!("{}_part{}", name, l);
            parts.push(make_unit(set, layer_costs, &part, &part_name, false, files));
        }
    }

    let mut include_dirs = Vec::new();
    for layer in set.layers {
        include_dirs.push(layer.include.as_path());
    }
    let mut reached = Vec::new();
    for s in group {
        let file = files.index(&s.path);
        reached.push(file);
        let layer = &set.layers[s.layer];
        files.reach(file, &layer.private, &include_dirs, &mut reached);
    }
    let mut key = HASH_START;
    for &file in &reached {
        key = mix(
            key,
            files.paths[file].as_os_str().to_string_lossy().as_bytes(),
        );
        key = mix_u64(key, files.hashes[file]);
    }
    let label = if group.len() == 1 {
        match group[0].path.file_stem() {
            Some(stem) => stem.to_string_lossy().into_owned(),
            None => "unit".to_string(),
        }
    } else {
        let first = &set.layers[layers[0]].name;
        let last = &set.layers[layers[layers.len() - 1]].name;
        if first == last {
            first.clone()
        } else {
            format!("{}-{}", first, last)
        }
    };
    let source = if group.len() == 1 {
        group[0].path.clone()
    } else {
        let file = set.objects_dir.join(format!("{}_{}.cpp", name, label));
        let mut text = String::new();
        for s in group {
            text.push_str("#include \"");
            text.push_str(&replace(&s.path.display().to_string(), b'\\', b'/'));
            text.push_str("\"\n");
        }
        write_if_changed(&file, &text);
        file
    };
    Unit {
        source,
        stem: format!("{}_{}", name, label),
        key,
        object: PathBuf::new(),
        private,
        large: false,
        cost,
        parts,
    }
}

/// Names the objects by a hash of everything that goes into them (`salt`
/// stands for the compiler and the common arguments), so that a rerun of the
/// build script compiles only the units that changed; marks GCC's large
/// units.
fn name_objects(units: &mut [Unit], objects_dir: &Path, salt: u64, gcc: bool) {
    for unit in units.iter_mut() {
        unit.large = gcc && unit.cost >= LARGE_UNIT_COST;
        let key = mix(mix_u64(salt, unit.key), &[unit.large as u8]);
        let object = format!("{}-{:016x}.o", unit.stem, key);
        unit.object = objects_dir.join(object);
        name_objects(&mut unit.parts, objects_dir, salt, gcc);
    }
}

/// The cost table: "layer source cost" a line, and "layer * cost" for what
/// the layer's headers cost a unit.
fn read_costs(file: &Path) -> Vec<Cost> {
    let text = fs::read_to_string(file).unwrap_or_default();
    let mut costs = Vec::new();
    for line in list_lines(&text) {
        let mut words = words(line);
        if words.len() < 3 {
            continue;
        }
        if let Some(cost) = number(&words[2]) {
            let source = words.remove(1);
            let layer = words.remove(0);
            costs.push(Cost {
                layer,
                source,
                cost,
            });
        }
    }
    costs
}

/// What the table says of a source (at least 1), or 0 when it does not know it.
fn find_cost(costs: &[Cost], layer: &str, source: &str) -> u64 {
    for cost in costs {
        if cost.layer == layer && cost.source == source {
            return if cost.cost > 0 { cost.cost } else { 1 };
        }
    }
    0
}

/// A 64-bit FNV-1a hash, continued from `hash` over `bytes`.
fn mix(mut hash: u64, bytes: &[u8]) -> u64 {
    let mut i = 0;
    while i < bytes.len() {
        hash = (hash ^ bytes[i] as u64).wrapping_mul(0x0100_0000_01b3);
        i += 1;
    }
    hash
}

/// The hash continued over a number.
fn mix_u64(mut hash: u64, value: u64) -> u64 {
    let mut shift = 0;
    while shift < 64 {
        hash = (hash ^ ((value >> shift) & 0xff)).wrapping_mul(0x0100_0000_01b3);
        shift += 8;
    }
    hash
}

const HASH_START: u64 = 0xcbf2_9ce4_8422_2325;

/// The project files that sources include, found the way the compiler finds
/// `#include "..."`: beside the including file, then on the include path.
/// What it misses only goes unnoticed by the objects' names. Each file is
/// read once: its hash and what it includes are kept by its index.
#[derive(Default)]
struct Files {
    paths: Vec<PathBuf>,
    /// A hash of each path, to find it fast.
    keys: Vec<u64>,
    /// A hash of each file's contents.
    hashes: Vec<u64>,
    /// The files that each file includes, once read.
    includes: Vec<Option<Vec<usize>>>,
}

impl Files {
    fn index(&mut self, path: &Path) -> usize {
        let key = mix(HASH_START, path.as_os_str().to_string_lossy().as_bytes());
        for i in 0..self.keys.len() {
            if self.keys[i] == key && self.paths[i].as_os_str() == path.as_os_str() {
                return i;
            }
        }
        self.paths.push(path.to_path_buf());
        self.keys.push(key);
        self.hashes.push(0);
        self.includes.push(None);
        self.paths.len() - 1
    }

    /// Adds to `seen` the files that `file` includes, directly or not.
    fn reach(&mut self, file: usize, private: &Path, dirs: &[&Path], seen: &mut Vec<usize>) {
        if self.includes[file].is_none() {
            let path = self.paths[file].clone();
            let text = fs::read(&path).unwrap_or_default();
            self.hashes[file] = mix(HASH_START, &text);
            let here = path.parent().unwrap_or_else(|| Path::new("."));
            let mut found = Vec::new();
            const INCLUDE: &[u8] = b"#include \"";
            let mut at = 0;
            while at < text.len() {
                let line_end = find_in(&text, at, b'\n').unwrap_or(text.len());
                while at < line_end && (text[at] == b' ' || text[at] == b'\t') {
                    at += 1;
                }
                let start = at + INCLUDE.len();
                let included = start < line_end && &text[at..start] == INCLUDE;
                at = line_end + 1;
                if !included {
                    continue;
                }
                let end = find_in(&text[..line_end], start, b'"').unwrap_or(line_end);
                let name = match std::str::from_utf8(&text[start..end]) {
                    Ok(name) => name,
                    Err(_) => continue,
                };
                let mut candidate = here.join(name);
                if !candidate.is_file() {
                    candidate = private.join(name);
                }
                let mut d = 0;
                while !candidate.is_file() && d < dirs.len() {
                    candidate = dirs[d].join(name);
                    d += 1;
                }
                if candidate.is_file() {
                    found.push(self.index(&candidate));
                }
            }
            self.includes[file] = Some(found);
        }
        let mut i = 0;
        loop {
            let header = match &self.includes[file] {
                Some(found) if i < found.len() => found[i],
                _ => break,
            };
            i += 1;
            let mut known = false;
            for &s in seen.iter() {
                known = known || s == header;
            }
            if !known {
                seen.push(header);
                self.reach(header, private, dirs, seen);
            }
        }
    }
}
