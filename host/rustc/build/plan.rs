// Which sources go into which compiler run. Every unit repeats the standard
// headers, the shared project headers and the inline code they instantiate,
// so the fewer units the less CPU; the jobs at hand and the compiler's memory
// say how few.

/// The measured cost of each source (scripts/build-bench/unit-costs.py).
const COSTS_FILE: &str = "costs.txt";
/// The cost table's name for what a unit pays once for a layer.
const LAYER_HEADERS: &str = "*";
/// The cost table's word between two neighbouring layers, for what a unit of
/// both saves.
const LAYERS_SHARED: &str = "&";
/// The cost table's word between the first and the last of three or more
/// layers, for what a unit of all of them costs.
const LAYERS_RUN: &str = "~";
/// Units are about this expensive (in the cost table's CPU milliseconds)
/// when there are jobs to spare: smaller ones would spread over more cores
/// for little less wall time and much more CPU, larger ones leave the
/// table's misestimates of a unit that ends within a layer to the wall time
/// (at 4,000 the last of three units ran alone for seconds).
const UNIT_COST: u64 = 2_800;
/// No unit is more expensive than this, whatever the jobs: it compiles in
/// well under 300 MB of compiler memory (with the collector settings below
/// for GCC).
const MAX_UNIT_COST: u64 = 8_000;
/// GCC collects its garbage only once its heap has doubled and passed
/// 128 MB (its defaults on a machine with plenty of memory), so a large unit
/// peaks far above what it holds live: at MAX_UNIT_COST about 300 MB by
/// default, about 210 MB with these settings, for 3-10% more CPU.
const GCC_LARGE_UNIT_FLAGS: &[&str] = &[
    "--param=ggc-min-expand=50",
    "--param=ggc-min-heapsize=49152",
];
/// From this cost on, a unit is large: below it GCC's defaults stay under
/// about 250 MB, and the collector's extra work would only cost time.
const LARGE_UNIT_COST: u64 = 6_000;
/// What the collector settings add to a large unit's cost, in per cent.
const LARGE_UNIT_EXTRA: u64 = 5;
/// Units larger than this take longer than their sources' costs add up to;
/// see `timed_cost`.
const GROWTH_FROM: u64 = 5_000;
const GROWTH_RATE: u64 = 16_000;
/// How much later than the soonest (in per cent) a split may end by the
/// table that ends fewer units within a layer; see `schedule`.
const CUT_MARGIN: u64 = 4;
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
struct Source {
    layer: usize,
    path: PathBuf,
    cost: u64,
}

/// What the cost table says of the layers, by their index: what a unit pays
/// once for each, what all of a layer's sources cost, and what a unit of the
/// whole layers from `a` to `b` costs (`whole(a, b)`).
struct Model {
    headers: Vec<u64>,
    totals: Vec<u64>,
    /// By `a * layers + b`.
    whole: Vec<u64>,
}

impl Model {
    fn whole(&self, a: usize, b: usize) -> u64 {
        self.whole[a * self.headers.len() + b]
    }
}

/// What the plan depends on besides the sources.
struct Setting<'a> {
    layers: &'a [Layer],
    objects_dir: &'a Path,
    jobs: usize,
}

/// A line of the cost table: what a source of a layer costs; when `shared`,
/// what a unit of the layer and the next one (`source`) saves; when `run`,
/// what a unit of the layers from this one to `source` costs.
struct Cost {
    layer: String,
    source: String,
    cost: u64,
    shared: bool,
    run: bool,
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
                fail(format_args!(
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
    let mut headers = Vec::new();
    let mut totals = Vec::new();
    for i in 0..set.layers.len() {
        headers.push(find_cost(&costs, &set.layers[i].name, LAYER_HEADERS));
        let mut total = 0;
        for source in &merged {
            if source.layer == i {
                total += source.cost;
            }
        }
        totals.push(total);
    }
    let whole = whole_runs(set.layers, &costs, &headers, &totals);
    let model = Model {
        headers,
        totals,
        whole,
    };
    // As many units as it takes to keep them within UNIT_COST, or within
    // MAX_UNIT_COST at the least.
    let wanted = runs_within(&merged, &model, UNIT_COST).len();
    let fewest = runs_within(&merged, &model, MAX_UNIT_COST).len();
    let jobs = if set.jobs > 0 { set.jobs } else { 1 };
    let runs = if jobs >= wanted {
        // Jobs to spare: units of about UNIT_COST, which all run at once (of
        // the splits into as many or fewer, the one that ends soonest).
        schedule(&merged, &model, jobs, 1, wanted)
    } else {
        // Few jobs: the split into a few units per job whose compiles end
        // soonest (each unit costs its layers' headers again).
        let most = if 3 * jobs > fewest { 3 * jobs } else { fewest };
        schedule(&merged, &model, jobs, fewest, most)
    };
    let mut files = Files::new();
    let mut units = Vec::new();
    let mut start = 0;
    for n in 0..runs.len() {
        let group = &merged[start..start + runs[n]];
        start += runs[n];
        let name = format!("core_{}", n);
        units.push(make_unit(set, &model, group, &name, true, &mut files));
    }
    for n in 0..alone.len() {
        let name = format!("alone_{}", n);
        let group = &alone[n..n + 1];
        units.push(make_unit(set, &model, group, &name, false, &mut files));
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

/// What a unit of the whole layers from `a` to `b` costs, for every `a` and
/// `b`: one layer's unit its headers and its sources; two neighbouring
/// layers' unit theirs less what the table says they save together; a run of
/// more what the table measured, or else what the two runs of one layer less
/// cost beyond the one that they share (what the last layer adds to a run is
/// taken to be what it adds to the run that starts one layer later).
fn whole_runs(layers: &[Layer], costs: &[Cost], headers: &[u64], totals: &[u64]) -> Vec<u64> {
    let n = layers.len();
    let mut whole = Vec::new();
    for _ in 0..n * n {
        whole.push(0);
    }
    for len in 0..n {
        for a in 0..n - len {
            let b = a + len;
            if len == 0 {
                whole[a * n + a] = headers[a] + totals[a];
                continue;
            }
            let mut measured = None;
            for cost in costs {
                let word = len == 1 && cost.shared && !cost.run || len > 1 && cost.run;
                if word && cost.layer == layers[a].name && cost.source == layers[b].name {
                    measured = Some(cost.cost);
                }
            }
            let shorter = whole[a * n + b - 1];
            let later = whole[(a + 1) * n + b];
            let least = if shorter > later { shorter } else { later };
            whole[a * n + b] = match measured {
                Some(saved) if len == 1 => (shorter + later).saturating_sub(saved),
                Some(cost) => cost,
                // A layer more never makes a unit cheaper.
                None if len == 1 => shorter + later,
                None => {
                    let cost = (shorter + later).saturating_sub(whole[(a + 1) * n + b - 1]);
                    if cost > least {
                        cost
                    } else {
                        least
                    }
                }
            };
        }
    }
    // Measurements of runs that hold one another may disagree by the
    // machine's noise: the larger unit's figure, the one measured with more
    // at once, bounds the smaller one's, so that no source makes a run
    // cheaper.
    let mut len = n - 1;
    while len > 0 {
        len -= 1;
        for a in 0..n - len {
            let b = a + len;
            let mut least = whole[a * n + b];
            if a > 0 && whole[(a - 1) * n + b] < least {
                least = whole[(a - 1) * n + b];
            }
            if b + 1 < n && whole[a * n + b + 1] < least {
                least = whole[a * n + b + 1];
            }
            whole[a * n + b] = least;
        }
    }
    whole
}

/// What a run of consecutive sources (as the layers come) costs: the layers
/// between its first and its last are whole, and a unit of whole layers costs
/// what `Model::whole` says. Of its first and its last layer the run may hold
/// part: it pays that layer's headers all the same, and what the layer adds to
/// the run beyond them in proportion to its sources that it holds.
#[derive(Clone, Copy)]
struct RunCost {
    /// The first layer, and what its sources in the run cost.
    first: Option<(usize, u64)>,
    /// The last layer, and what its sources in the run cost.
    last: Option<(usize, u64)>,
}

impl RunCost {
    fn new() -> RunCost {
        RunCost {
            first: None,
            last: None,
        }
    }

    /// Adds a source of the run's first or last layer or of a layer next to
    /// them (the sources come in order, or in reverse order).
    fn add(&mut self, source: &Source) {
        let (layer, cost) = (source.layer, source.cost);
        match (self.first, self.last) {
            (Some(first), Some(last)) => {
                if layer == first.0 {
                    self.first = Some((layer, first.1 + cost));
                } else if layer < first.0 {
                    self.first = Some((layer, cost));
                }
                if layer == last.0 {
                    self.last = Some((layer, last.1 + cost));
                } else if layer > last.0 {
                    self.last = Some((layer, cost));
                }
            }
            _ => {
                self.first = Some((layer, cost));
                self.last = Some((layer, cost));
            }
        }
    }

    fn cost(&self, model: &Model) -> u64 {
        let ((first, first_sum), (last, last_sum)) = match (self.first, self.last) {
            (Some(first), Some(last)) => (first, last),
            _ => return 0,
        };
        let run = model.whole(first, last) as f64;
        // What each end layer adds to the run of whole layers beyond its
        // headers, times the share of its sources that the run leaves out
        // (a run within one layer: what the layer's unit costs beyond them).
        let mut cost = run;
        let front = if first == last {
            run
        } else {
            run - model.whole(first + 1, last) as f64
        } - model.headers[first] as f64;
        if front > 0.0 {
            cost -= front * (1.0 - share(model, first, first_sum));
        }
        if first < last {
            // The lower layers' headers, which a layer's "*" figure includes
            // (its sources cannot be compiled without them), the run pays in
            // its own lower layers already: a run that ends inside a layer
            // pays only what that layer's headers add to theirs.
            let mut below = 0;
            for layer in first..last {
                below = below.max(model.headers[layer]);
            }
            let own = model.headers[last].saturating_sub(below);
            let back = run - model.whole(first, last - 1) as f64 - own as f64;
            if back > 0.0 {
                cost -= back * (1.0 - share(model, last, last_sum));
            }
        }
        if cost < 1.0 {
            1
        } else {
            cost as u64
        }
    }
}

/// The share of a layer's sources that cost `sum`.
fn share(model: &Model, layer: usize, sum: u64) -> f64 {
    if model.totals[layer] > 0 {
        sum as f64 / model.totals[layer] as f64
    } else {
        1.0
    }
}

fn group_cost(group: &[Source], model: &Model) -> u64 {
    let mut run = RunCost::new();
    for source in group {
        run.add(source);
    }
    run.cost(model)
}

/// What a unit of this cost takes to compile. The cost table adds up what
/// sources cost in units of up to about a layer, but a larger unit takes
/// longer than its sources' sum (the compiler's memory outgrows the caches):
/// beyond GROWTH_FROM, by cost * (cost - GROWTH_FROM) / GROWTH_RATE (19% at
/// 8,000, measured). On the compiler that
/// GCC_LARGE_UNIT_FLAGS slow down, LARGE_UNIT_EXTRA more. The same function
/// is in scripts/build-bench/unit-costs.py, which writes the table.
fn timed_cost(cost: u64) -> u64 {
    let mut time = cost;
    if cost > GROWTH_FROM {
        time += cost * (cost - GROWTH_FROM) / GROWTH_RATE;
    }
    if cost >= LARGE_UNIT_COST {
        time += time * LARGE_UNIT_EXTRA / 100;
    }
    time
}

/// When the last of the runs' compiles ends, started most expensive first,
/// each on the job that is free first; and what they cost in all.
fn makespan(items: &[Source], model: &Model, runs: &[usize], jobs: usize) -> (u64, u64) {
    let mut costs = Vec::new();
    let mut start = 0;
    let mut total = 0;
    for &len in runs {
        let cost = timed_cost(group_cost(&items[start..start + len], model));
        costs.push(cost);
        total += cost;
        start += len;
    }
    sort_descending(&mut costs);
    let mut ends = Vec::new();
    for _ in 0..jobs {
        ends.push(0);
    }
    for cost in costs {
        let mut first = 0;
        for j in 1..jobs {
            if ends[j] < ends[first] {
                first = j;
            }
        }
        ends[first] += cost;
    }
    let mut last = 0;
    for end in ends {
        if end > last {
            last = end;
        }
    }
    (last, total)
}

/// Of the splits of the sources into runs that `runs_from` makes, among those
/// of `fewest` to `most` runs, the one whose compiles end soonest on `jobs`.
/// The cost of a run that holds part of a layer is the table's figures
/// interpolated, less sure than those of whole layers: of the splits that end
/// within CUT_MARGIN of the soonest, those that end fewest runs within a
/// layer; of them, the one that ends soonest, or of those that end within 1%
/// of it, the one of least CPU.
fn schedule(
    items: &[Source],
    model: &Model,
    jobs: usize,
    fewest: usize,
    most: usize,
) -> Vec<usize> {
    let (low, high) = limits(items, model);
    let steps: usize = 400;
    // The splits, by their step: when they end, what they cost, how many
    // runs end within a layer.
    let split = |step: usize| {
        let limit = low + (high - low) * (step / 4) as u64 / steps as u64;
        runs_from(items, model, limit, step % 2 == 1, step % 4 >= 2)
    };
    let mut found = Vec::new();
    let mut ends = Vec::new();
    let mut totals = Vec::new();
    let mut cuts = Vec::new();
    for step in 0..=steps * 4 {
        let runs = split(step);
        if runs.len() < fewest || runs.len() > most {
            continue;
        }
        let (end, total) = makespan(items, model, &runs, jobs);
        let mut within = 0;
        let mut start = 0;
        for &len in &runs {
            start += len;
            if start < items.len() && items[start - 1].layer == items[start].layer {
                within += 1;
            }
        }
        found.push(step);
        ends.push(end);
        totals.push(total);
        cuts.push(within);
    }
    let mut soonest = u64::MAX;
    for &end in &ends {
        if end < soonest {
            soonest = end;
        }
    }
    let mut fewest_cuts = usize::MAX;
    for i in 0..found.len() {
        if ends[i] * 100 <= soonest * (100 + CUT_MARGIN) && cuts[i] < fewest_cuts {
            fewest_cuts = cuts[i];
        }
    }
    let mut soonest_whole = u64::MAX;
    for i in 0..found.len() {
        if cuts[i] == fewest_cuts && ends[i] < soonest_whole {
            soonest_whole = ends[i];
        }
    }
    let mut best = found.len();
    for i in 0..found.len() {
        let near = cuts[i] == fewest_cuts && ends[i] * 100 <= soonest_whole * 101;
        if near && (best == found.len() || totals[i] < totals[best]) {
            best = i;
        }
    }
    if best < found.len() {
        split(found[best])
    } else {
        partition(items, model, most)
    }
}

/// The cost of the most expensive source alone and of all in one unit.
fn limits(items: &[Source], model: &Model) -> (u64, u64) {
    let mut low = 0;
    for i in 0..items.len() {
        let alone = group_cost(&items[i..i + 1], model);
        if alone > low {
            low = alone;
        }
    }
    let all = group_cost(items, model);
    (low, if all > low { all } else { low })
}

/// Splits the sources, in order, into at most `parts` runs of consecutive
/// ones whose most expensive is as cheap as it can be; returns the runs'
/// lengths. Consecutive sources are of one layer or of neighbouring layers,
/// which include the same headers.
fn partition(items: &[Source], model: &Model, parts: usize) -> Vec<usize> {
    let (mut low, mut high) = limits(items, model);
    while low < high {
        let mid = low + (high - low) / 2;
        if runs_within(items, model, mid).len() <= parts {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    runs_within(items, model, low)
}

/// The runs of sources, each as long as it can be without costing more than
/// `limit`, taken from the first source on.
fn runs_within(items: &[Source], model: &Model, limit: u64) -> Vec<usize> {
    runs_from(items, model, limit, false, false)
}

/// The same runs taken from the last source back (or from the first on): the
/// two ways end their runs at other places, and one may end them at a layer's
/// end where the other cannot. With `whole`, a run that would end within a
/// layer after holding sources of layers before it ends where the layer
/// begins instead (unless the next run, so begun, would already cost more).
fn runs_from(items: &[Source], model: &Model, limit: u64, back: bool, whole: bool) -> Vec<usize> {
    let mut runs = Vec::new();
    let mut start = 0;
    // Where the layer of the run's last source begins in the run.
    let mut layer_start = 0;
    let mut run = RunCost::new();
    for n in 0..items.len() {
        if n > start && nth(items, n, back).layer != nth(items, n - 1, back).layer {
            layer_start = n;
        }
        let mut longer = run;
        longer.add(nth(items, n, back));
        if n > start && longer.cost(model) > limit {
            let mut moved = RunCost::new();
            for m in layer_start..=n {
                moved.add(nth(items, m, back));
            }
            if whole && layer_start > start && moved.cost(model) <= limit {
                runs.push(layer_start - start);
                start = layer_start;
                run = moved;
            } else {
                runs.push(n - start);
                start = n;
                layer_start = n;
                run = RunCost::new();
                run.add(nth(items, n, back));
            }
        } else {
            run = longer;
        }
    }
    if start < items.len() {
        runs.push(items.len() - start);
    }
    if back {
        let count = runs.len();
        for i in 0..count / 2 {
            let len = runs[i];
            runs[i] = runs[count - 1 - i];
            runs[count - 1 - i] = len;
        }
    }
    runs
}

/// The `n`th source from the first, or from the last when `back`.
fn nth(items: &[Source], n: usize, back: bool) -> &Source {
    &items[if back { items.len() - 1 - n } else { n }]
}

fn make_unit(
    set: &Setting,
    model: &Model,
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
    let cost = group_cost(group, model);
    let mut parts = Vec::new();
    if split_on_failure && layers.len() > 1 {
        // The sources come layer by layer: each layer's are a slice.
        let mut start = 0;
        while start < group.len() {
            let l = group[start].layer;
            let mut end = start + 1;
            while end < group.len() && group[end].layer == l {
                end += 1;
            }
            let part_name = format!("{}_part{}", name, l);
            let part = &group[start..end];
            parts.push(make_unit(set, model, part, &part_name, false, files));
            start = end;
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

/// The cost table: "layer source cost" a line, "layer * cost" for what a
/// unit pays once for the layer, "layer & next cost" for what a unit of both
/// layers saves, "layer ~ last cost" for what a unit of the layers from this
/// one to `last` costs.
fn read_costs(file: &Path) -> Vec<Cost> {
    let text = fs::read_to_string(file).unwrap_or_default();
    let mut costs = Vec::new();
    for line in list_lines(&text) {
        let mut words = words(line);
        let shared = words.len() == 4 && words[1] == LAYERS_SHARED;
        let run = words.len() == 4 && words[1] == LAYERS_RUN;
        if shared || run {
            words.remove(1);
        }
        if words.len() != 3 {
            continue;
        }
        if let Some(cost) = number(&words[2]) {
            let source = words.remove(1);
            let layer = words.remove(0);
            costs.push(Cost {
                layer,
                source,
                cost,
                shared: shared || run,
                run,
            });
        }
    }
    costs
}

/// What the table says of a source (at least 1), or 0 when it does not know it.
fn find_cost(costs: &[Cost], layer: &str, source: &str) -> u64 {
    for cost in costs {
        if cost.layer == layer && cost.source == source && !cost.shared {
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
struct Files {
    paths: Vec<PathBuf>,
    /// A hash of each path, to find it fast.
    keys: Vec<u64>,
    /// A hash of each file's contents.
    hashes: Vec<u64>,
    /// The files that each file includes, once read: `count[file]` of them
    /// in `includes` from `first[file]` (UNREAD before).
    first: Vec<usize>,
    count: Vec<usize>,
    includes: Vec<usize>,
}

const UNREAD: usize = usize::MAX;

impl Files {
    fn new() -> Files {
        Files {
            paths: Vec::new(),
            keys: Vec::new(),
            hashes: Vec::new(),
            first: Vec::new(),
            count: Vec::new(),
            includes: Vec::new(),
        }
    }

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
        self.first.push(UNREAD);
        self.count.push(0);
        self.paths.len() - 1
    }

    /// Adds to `seen` the files that `file` includes, directly or not.
    fn reach(&mut self, file: usize, private: &Path, dirs: &[&Path], seen: &mut Vec<usize>) {
        if self.first[file] == UNREAD {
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
            self.first[file] = self.includes.len();
            self.count[file] = found.len();
            self.includes.append(&mut found);
        }
        for i in 0..self.count[file] {
            let header = self.includes[self.first[file] + i];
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
