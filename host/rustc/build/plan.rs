//! Which sources go into which compiler run. Every unit repeats the standard
//! headers, the shared project headers and the inline code they instantiate,
//! so the fewer units the less CPU; the jobs at hand and the compiler's memory
//! say how few.

use std::collections::hash_map::DefaultHasher;
use std::collections::{HashMap, HashSet};
use std::ffi::OsString;
use std::fs;
use std::hash::{Hash, Hasher};
use std::path::{Path, PathBuf};

use crate::bundled::{write_if_changed, Layer};
use crate::fail;

/// The measured cost of each source (scripts/build-bench/unit-costs.py).
pub(crate) const COSTS_FILE: &str = "costs.txt";
/// The cost table's name for a layer's headers.
const LAYER_HEADERS: &str = "*";
/// Units are about this expensive (in the cost table's CPU milliseconds)
/// when there are jobs to spare: smaller ones would spread over more cores
/// for little less wall time and much more CPU.
const UNIT_COST: u64 = 4_000;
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
pub(crate) struct Unit {
    pub(crate) source: PathBuf,
    pub(crate) object: PathBuf,
    /// The private include folders of the unit's layers.
    pub(crate) private: Vec<PathBuf>,
    /// Flags of this unit alone; CXXFLAGS come after them.
    pub(crate) flags: Vec<OsString>,
    /// The estimated cost; the compiles run most expensive first.
    pub(crate) cost: u64,
    /// For a unit of several layers, the same sources as one unit per layer.
    /// File-local names are unique only within a layer, so when two layers'
    /// names clash these are compiled instead.
    pub(crate) parts: Vec<Unit>,
}

/// A source file of a layer, with what it is estimated to cost.
#[derive(Clone)]
struct Source {
    layer: usize,
    path: PathBuf,
    cost: u64,
}

/// What the plan depends on besides the sources.
pub(crate) struct Setting<'a> {
    pub(crate) layers: &'a [Layer],
    pub(crate) objects_dir: &'a Path,
    /// The compiler, its version and the common flags.
    pub(crate) salt: DefaultHasher,
    pub(crate) jobs: usize,
    pub(crate) gcc: bool,
}

/// The sources that each layer's sources.txt names, grouped into units.
pub(crate) fn plan_units(set: &Setting, costs_file: &Path) -> Vec<Unit> {
    let costs = read_costs(costs_file);
    let mut sources = Vec::new();
    for (index, layer) in set.layers.iter().enumerate() {
        let list = layer.dir.join("sources.txt");
        let text = fs::read_to_string(&list)
            .unwrap_or_else(|e| fail(&format!("cannot read {}: {}", list.display(), e)));
        for name in text
            .lines()
            .map(str::trim)
            .filter(|l| !l.is_empty() && !l.starts_with('#'))
            .filter(|l| !layer.skip.iter().any(|s| s == l))
        {
            let path = layer.dir.join(name);
            if !path.is_file() {
                fail(&format!(
                    "{} names {}, which does not exist",
                    list.display(),
                    path.display()
                ));
            }
            let cost = costs.get(&(layer.name.clone(), name.to_string())).copied();
            sources.push((index, path, cost));
        }
    }
    // A source that the table does not know (it is new) counts as a typical
    // one; without a table, all count the same.
    let mut known: Vec<u64> = sources.iter().filter_map(|s| s.2).collect();
    known.sort_unstable();
    let typical = known.get(known.len() / 2).copied().unwrap_or(1_000);
    let sources: Vec<Source> = sources
        .into_iter()
        .map(|(layer, path, cost)| Source {
            layer,
            path,
            cost: cost.unwrap_or(typical).max(1),
        })
        .collect();

    let (alone, merged): (Vec<Source>, Vec<Source>) = sources
        .into_iter()
        .partition(|s| NOT_UNITY_SAFE.contains(&set.layers[s.layer].name.as_str()));
    let layer_costs: Vec<u64> = set
        .layers
        .iter()
        .map(|l| {
            costs
                .get(&(l.name.clone(), LAYER_HEADERS.to_string()))
                .copied()
                .unwrap_or(0)
        })
        .collect();
    let total = group_cost(&merged, &layer_costs);
    // As many units as jobs while they stay above UNIT_COST; when that
    // would make them larger than MAX_UNIT_COST, a multiple of the jobs, so
    // that the last round of compiles keeps every job busy.
    let fewest = ceil_div(total, MAX_UNIT_COST);
    let mut wanted = set.jobs.max(1).min(ceil_div(total, UNIT_COST));
    if wanted < fewest {
        wanted = wanted * ceil_div(fewest as u64, wanted as u64);
    }
    let items: Vec<(usize, u64)> = merged.iter().map(|s| (s.layer, s.cost)).collect();
    let mut headers = Headers::default();
    let mut units = Vec::new();
    let mut start = 0;
    for (n, len) in partition(&items, &layer_costs, wanted)
        .into_iter()
        .enumerate()
    {
        let group = &merged[start..start + len];
        start += len;
        units.push(make_unit(
            set,
            &layer_costs,
            group,
            &format!("core_{}", n),
            true,
            &mut headers,
        ));
    }
    for (n, source) in alone.iter().enumerate() {
        let name = format!("alone_{}", n);
        units.push(make_unit(
            set,
            &layer_costs,
            std::slice::from_ref(source),
            &name,
            false,
            &mut headers,
        ));
    }
    units.sort_by(|a, b| b.cost.cmp(&a.cost));
    units
}

fn ceil_div(a: u64, b: u64) -> usize {
    ((a + b - 1) / b).max(1) as usize
}

/// What a unit of these sources costs: theirs, and each layer's headers once.
fn group_cost(group: &[Source], layer_costs: &[u64]) -> u64 {
    let mut layers: Vec<usize> = group.iter().map(|s| s.layer).collect();
    layers.dedup();
    group.iter().map(|s| s.cost).sum::<u64>() + layers.iter().map(|&l| layer_costs[l]).sum::<u64>()
}

/// Splits the sources (layer, cost), in order, into at most `parts` runs of
/// consecutive ones whose most expensive is as cheap as it can be; returns
/// the runs' lengths. Consecutive sources are of one layer or of neighbouring
/// layers, which include the same headers.
fn partition(items: &[(usize, u64)], layer_costs: &[u64], parts: usize) -> Vec<usize> {
    let runs_within = |limit: u64| {
        let mut runs = Vec::new();
        let (mut len, mut sum) = (0usize, 0u64);
        for (i, &(layer, cost)) in items.iter().enumerate() {
            let new_layer = len == 0 || items[i - 1].0 != layer;
            let more = cost + if new_layer { layer_costs[layer] } else { 0 };
            if len > 0 && sum + more > limit {
                runs.push(len);
                len = 0;
                sum = cost + layer_costs[layer];
            } else {
                sum += more;
            }
            len += 1;
        }
        if len > 0 {
            runs.push(len);
        }
        runs
    };
    let mut low = items
        .iter()
        .map(|&(layer, cost)| cost + layer_costs[layer])
        .max()
        .unwrap_or(0);
    let mut high =
        items.iter().map(|&(_, cost)| cost).sum::<u64>() + layer_costs.iter().sum::<u64>();
    while low < high {
        let mid = low + (high - low) / 2;
        if runs_within(mid).len() <= parts {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    runs_within(low)
}

fn make_unit(
    set: &Setting,
    layer_costs: &[u64],
    group: &[Source],
    name: &str,
    split_on_failure: bool,
    headers: &mut Headers,
) -> Unit {
    let include_dirs: Vec<PathBuf> = set.layers.iter().map(|l| l.include.clone()).collect();
    let mut layers: Vec<usize> = group.iter().map(|s| s.layer).collect();
    layers.dedup();
    let private: Vec<PathBuf> = layers
        .iter()
        .map(|&l| set.layers[l].private.clone())
        .collect();
    let cost = group_cost(group, layer_costs);
    let flags: Vec<OsString> = if set.gcc && cost >= LARGE_UNIT_COST {
        GCC_LARGE_UNIT_FLAGS.iter().map(OsString::from).collect()
    } else {
        Vec::new()
    };
    let parts = if split_on_failure && layers.len() > 1 {
        layers
            .iter()
            .map(|&l| {
                let part: Vec<Source> = group.iter().filter(|s| s.layer == l).cloned().collect();
                make_unit(
                    set,
                    layer_costs,
                    &part,
                    &format!("{}_part{}", name, l),
                    false,
                    headers,
                )
            })
            .collect()
    } else {
        Vec::new()
    };

    // Objects are named by a hash of everything that goes into them, so a
    // rerun of the build script compiles only the units that changed.
    let mut seen = HashSet::new();
    for s in group {
        headers.reach(
            &s.path,
            &set.layers[s.layer].private,
            &include_dirs,
            &mut seen,
        );
    }
    let mut key = set.salt.clone();
    flags.hash(&mut key);
    let mut reached: Vec<&PathBuf> = seen.iter().collect();
    reached.sort();
    for input in group.iter().map(|s| &s.path).chain(reached) {
        input.hash(&mut key);
        fs::read(input).unwrap_or_default().hash(&mut key);
    }
    let label = if group.len() == 1 {
        group[0]
            .path
            .file_stem()
            .and_then(|s| s.to_str())
            .unwrap_or("unit")
            .to_string()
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
            text.push_str(&format!(
                "#include \"{}\"\n",
                s.path.display().to_string().replace('\\', "/")
            ));
        }
        write_if_changed(&file, &text);
        file
    };
    Unit {
        object: set
            .objects_dir
            .join(format!("{}_{}-{:016x}.o", name, label, key.finish())),
        source,
        private,
        flags,
        cost,
        parts,
    }
}

/// The cost table: "layer source cost" a line, and "layer * cost" for what
/// the layer's headers cost a unit.
fn read_costs(file: &Path) -> HashMap<(String, String), u64> {
    let text = fs::read_to_string(file).unwrap_or_default();
    text.lines()
        .map(str::trim)
        .filter(|l| !l.is_empty() && !l.starts_with('#'))
        .filter_map(|l| {
            let mut words = l.split_whitespace();
            let layer = words.next()?.to_string();
            let source = words.next()?.to_string();
            let cost = words.next()?.parse().ok()?;
            Some(((layer, source), cost))
        })
        .collect()
}

/// The project headers that sources include, found the way the compiler
/// finds `#include "..."`: beside the including file, then on the include
/// path. What it misses only goes unnoticed by the objects' names.
#[derive(Default)]
struct Headers {
    includes: HashMap<PathBuf, Vec<PathBuf>>,
}

impl Headers {
    fn reach(
        &mut self,
        file: &Path,
        private: &Path,
        dirs: &[PathBuf],
        seen: &mut HashSet<PathBuf>,
    ) {
        let included = match self.includes.get(file) {
            Some(found) => found.clone(),
            None => {
                let text = fs::read_to_string(file).unwrap_or_default();
                let here = file.parent().unwrap_or_else(|| Path::new("."));
                let found: Vec<PathBuf> = text
                    .lines()
                    .filter_map(|l| l.trim_start().strip_prefix("#include \""))
                    .filter_map(|l| l.split('"').next())
                    .filter_map(|name| {
                        std::iter::once(here)
                            .chain(std::iter::once(private))
                            .chain(dirs.iter().map(PathBuf::as_path))
                            .map(|d| d.join(name))
                            .find(|p| p.is_file())
                    })
                    .collect();
                self.includes.insert(file.to_path_buf(), found.clone());
                found
            }
        };
        for header in included {
            if seen.insert(header.clone()) {
                self.reach(&header, private, dirs, seen);
            }
        }
    }
}
