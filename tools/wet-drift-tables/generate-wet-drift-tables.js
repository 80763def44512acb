// Generates the wet-drift tables: one period (2048 points) of a smooth, zero-mean random curve per
// channel, peak exactly 1, printed as a C++ source file. Deterministic: no inputs, same output every run.
//
//   node tools/wet-drift-tables/generate-wet-drift-tables.js > source/engine/WetDriftTables.cpp
//
// Each curve is a sum of harmonics of the table period with no DC term, so it has zero mean and
// wraps smoothly from the last point to the first. Random coefficients for harmonics 1..20, with
// amplitude falling as 1/k, give the overall shape. The first five points are pinned to fixed
// values relative to the curve's peak. Those values bend faster than 20 harmonics can follow, so
// the pinning correction may use every harmonic, weighted so that the ones above 20 fall off as
// k^-1.5: the smallest such correction hitting the five points is one 5x5 solve. The peak moves
// with the correction, so that step repeats until it settles. Over a fixed range of seeds, the curve
// kept is the one whose normalised minimum lies near the wanted value and that needed the smallest
// correction.

'use strict';

const N = 2048;
const randomHarmonics = 20;
const seedCount = 2000;
const minimumTolerance = 0.002;

const channels = [
    { first: [-0.73782843, -0.7430604, -0.74647087, -0.74730396, -0.74456745], minimum: -0.878 },
    { first: [-0.6405957, -0.64374334, -0.64407337, -0.64180046, -0.63674843], minimum: -0.794 },
];

const amplitude = (k) => (k <= randomHarmonics ? 1 / k : (1 / randomHarmonics) * Math.pow(randomHarmonics / k, 1.5));
const cosTable = Array.from({ length: N }, (_, i) => Math.cos((2 * Math.PI * i) / N));
const wrap = (i) => ((i % N) + N) % N;

// Shape of the smallest correction that moves a single point: the harmonics' squared weights
// summed as cosines (all harmonics below Nyquist, no DC).
const kernel = cosTable.map((_, d) => {
    let sum = 0;
    for (let k = 1; k < N / 2; ++k)
        sum += amplitude(k) ** 2 * cosTable[(k * d) % N];
    return sum;
});
const gram = [0, 1, 2, 3, 4].map((m) => [0, 1, 2, 3, 4].map((n) => kernel[wrap(m - n)]));

function solve(matrix, rhs) { // Gaussian elimination with partial pivoting
    const a = matrix.map((row, i) => [...row, rhs[i]]);
    const n = rhs.length;
    for (let c = 0; c < n; ++c) {
        let p = c;
        for (let r = c + 1; r < n; ++r)
            if (Math.abs(a[r][c]) > Math.abs(a[p][c])) p = r;
        [a[c], a[p]] = [a[p], a[c]];
        for (let r = c + 1; r < n; ++r) {
            const f = a[r][c] / a[c][c];
            for (let j = c; j <= n; ++j) a[r][j] -= f * a[c][j];
        }
    }
    const x = new Array(n).fill(0);
    for (let r = n - 1; r >= 0; --r) {
        let s = a[r][n];
        for (let j = r + 1; j < n; ++j) s -= a[r][j] * x[j];
        x[r] = s / a[r][r];
    }
    return x;
}

function mulberry32(seed) {
    return () => {
        seed = (seed + 0x6d2b79f5) | 0;
        let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

function makeCurve(seed, first) {
    const random = mulberry32(seed);
    const gaussian = () => Math.sqrt(-2 * Math.log(1 - random())) * Math.cos(2 * Math.PI * random());
    const curve = new Float64Array(N);
    for (let k = 1; k <= randomHarmonics; ++k) {
        const a = gaussian() * amplitude(k), b = gaussian() * amplitude(k);
        for (let i = 0; i < N; ++i) // sin(x) = cos(x - pi/2)
            curve[i] += a * cosTable[(k * i) % N] + b * cosTable[(k * i + (3 * N) / 4) % N];
    }
    const random20 = curve.slice();
    const peak = () => curve.reduce((m, v) => Math.max(m, v), -Infinity);

    for (let iteration = 0; ; ++iteration) {
        const max = peak();
        const error = first.map((target, n) => target * max - curve[n]);
        if (Math.max(...error.map(Math.abs)) <= 1e-14 * max) break;
        if (iteration === 500 || !(max > 0)) return null;
        const weights = solve(gram, error);
        for (let i = 0; i < N; ++i)
            for (let n = 0; n < 5; ++n) curve[i] += weights[n] * kernel[wrap(i - n)];
    }

    const max = peak();
    const values = Array.from(curve, (v) => v / max);
    const correction = Math.max(...values.map((v, i) => Math.abs(v - random20[i] / max)));
    return { seed, values, correction, minimum: Math.min(...values) };
}

function pickCurve({ first, minimum }) {
    let best = null;
    for (let seed = 1; seed <= seedCount; ++seed) {
        const c = makeCurve(seed, first);
        if (c && Math.abs(c.minimum - minimum) <= minimumTolerance && (!best || c.correction < best.correction))
            best = c;
    }
    if (!best) throw new Error('no seed gives the wanted minimum');

    // Dividing by the peak can leave the pinned points one float step off: use the exact values.
    first.forEach((target, n) => {
        if (Math.abs(best.values[n] - target) > 1e-7) throw new Error('pinned point not reached');
        best.values[n] = target;
    });
    return best;
}

const format = (v) => Math.fround(v).toPrecision(9) + 'f';
const lines = [
    '// Generated by tools/wet-drift-tables/generate-wet-drift-tables.js - do not edit by hand.',
    '#include "WetDriftTables.h"',
    '',
    'namespace tolo',
    '{',
    '    const float wetDriftTable[2][wetDriftTableSize] = {',
];
channels.forEach((channel, ch) => {
    const { seed, values } = pickCurve(channel);
    lines.push(`        // channel ${ch} (seed ${seed})`, '        {');
    for (let i = 0; i < N; i += 8)
        lines.push('            ' + values.slice(i, i + 8).map(format).join(', ') + ',');
    lines.push('        },');
});
lines.push('    };', '}', '');
process.stdout.write(lines.join('\n'));
