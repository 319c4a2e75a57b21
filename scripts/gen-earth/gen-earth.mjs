// Builds assets/brand/earth.json for the globe from Natural Earth data (npm package world-atlas).
//
// Output: one JSON object of flat number arrays on the unit sphere, y to the north pole and z
// towards the viewer at longitude 0:
//   particles  x, y, z, kind, spare   kind 1 = land (bright), 0 = sea (faint); spare is 0
//   coast      x1, y1, z1, x2, y2, z2 coastline segments (land, 1:110m)
//   borders    as coast               land borders between countries (1:110m)
//   mongolia   as coast               outline of Mongolia (1:50m, it is where every route starts)
//
// Run: npm ci && node gen-earth.mjs [output path]. The output is deterministic.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { feature, mesh } from 'topojson-client';

const require = createRequire(import.meta.url);
const here = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] ?? resolve(here, '../../assets/brand/earth.json'));

// Particle lattices: dense on land, sparse on the sea so the dark side of the disc still reads as
// a sphere. At the home page's largest globe (radius 309 px) land particles lie about 5 px apart.
const LAND_LATTICE = 42000;
const SEA_LATTICE = 9000;
// Three decimals are 6 km on the earth, a third of a pixel on the largest globe.
const DECIMALS = 3;

const land110 = require('world-atlas/land-110m.json');
const countries110 = require('world-atlas/countries-110m.json');
const countries50 = require('world-atlas/countries-50m.json');

const MONGOLIA_ID = '496';

const rad = Math.PI / 180;
function toSphere([lon, lat]) {
  const phi = lat * rad;
  const lambda = lon * rad;
  return [Math.sin(lambda) * Math.cos(phi), Math.sin(phi), Math.cos(phi) * Math.cos(lambda)];
}

function round(v) {
  const r = Number(v.toFixed(DECIMALS));
  return Object.is(r, -0) ? 0 : r;
}

function segmentsOf(multiLine) {
  const values = [];
  for (const line of multiLine.coordinates) {
    for (let i = 1; i < line.length; ++i) {
      const a = toSphere(line[i - 1]);
      const b = toSphere(line[i]);
      values.push(...a.map(round), ...b.map(round));
    }
  }
  return values;
}

// Even-odd ray casting in the longitude/latitude plane. world-atlas cuts polygons at the
// antimeridian (Antarctica runs along ±180 down to the pole), so the plane test is exact enough.
function ringContains(ring, lon, lat) {
  let inside = false;
  for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
    const [xi, yi] = ring[i];
    const [xj, yj] = ring[j];
    if ((yi > lat) !== (yj > lat) && lon < ((xj - xi) * (lat - yi)) / (yj - yi) + xi) {
      inside = !inside;
    }
  }
  return inside;
}

// A ring that crosses the antimeridian (Fiji, Chukotka) would cover every longitude of its
// latitude band in the plane: unwrap it into one continuous run of longitudes instead.
// Antarctica keeps its rings: they run along ±180 down to the pole on purpose.
function unwrap(ring) {
  const out = [ring[0].slice()];
  for (let i = 1; i < ring.length; ++i) {
    let lon = ring[i][0];
    const prev = out[i - 1][0];
    while (lon - prev > 180) lon -= 360;
    while (lon - prev < -180) lon += 360;
    out.push([lon, ring[i][1]]);
  }
  return out;
}

function landPolygons() {
  const polygons = [];
  for (const f of feature(land110, land110.objects.land).features) {
    const g = f.geometry;
    const list = g.type === 'Polygon' ? [g.coordinates] : g.coordinates;
    for (let rings of list) {
      const reachesPole = rings[0].some(([, lat]) => lat < -85);
      if (!reachesPole) rings = rings.map(unwrap);
      let minLon = Infinity, maxLon = -Infinity, minLat = 90, maxLat = -90;
      for (const [lon, lat] of rings[0]) {
        minLon = Math.min(minLon, lon); maxLon = Math.max(maxLon, lon);
        minLat = Math.min(minLat, lat); maxLat = Math.max(maxLat, lat);
      }
      polygons.push({ rings, minLon, maxLon, minLat, maxLat });
    }
  }
  return polygons;
}

function onLand(polygons, lon, lat) {
  for (const p of polygons) {
    if (lat < p.minLat || lat > p.maxLat) continue;
    // An unwrapped polygon may lie past ±180: try the point one turn either way too.
    for (const x of [lon, lon - 360, lon + 360]) {
      if (x < p.minLon || x > p.maxLon) continue;
      let inside = false;
      for (const ring of p.rings) if (ringContains(ring, x, lat)) inside = !inside;
      if (inside) return true;
    }
  }
  return false;
}

// Fibonacci lattice: n nearly evenly spaced points on the sphere, as [lon, lat] in degrees.
function* lattice(n) {
  const golden = Math.PI * (3 - Math.sqrt(5));
  for (let i = 0; i < n; ++i) {
    const y = 1 - (2 * (i + 0.5)) / n;
    const lat = Math.asin(y) / rad;
    let lon = ((golden * i) / rad) % 360;
    if (lon > 180) lon -= 360;
    yield [lon, lat];
  }
}

function particles() {
  const polygons = landPolygons();
  const values = [];
  let landCount = 0;
  for (const p of lattice(LAND_LATTICE)) {
    if (!onLand(polygons, p[0], p[1])) continue;
    values.push(...toSphere(p).map(round), 1, 0);
    ++landCount;
  }
  let seaCount = 0;
  for (const p of lattice(SEA_LATTICE)) {
    if (onLand(polygons, p[0], p[1])) continue;
    values.push(...toSphere(p).map(round), 0, 0);
    ++seaCount;
  }
  return { values, landCount, seaCount };
}

const coast = segmentsOf(mesh(land110, land110.objects.land));
const borders = segmentsOf(mesh(countries110, countries110.objects.countries, (a, b) => a !== b));
const mongoliaGeometry = countries50.objects.countries.geometries.find((g) => g.id === MONGOLIA_ID);
if (!mongoliaGeometry) throw new Error('Mongolia is missing from countries-50m');
const mongolia = segmentsOf(mesh(countries50, mongoliaGeometry));
const cloud = particles();

const json = JSON.stringify({ particles: cloud.values, coast, borders, mongolia });
writeFileSync(out, json + '\n');

const pkg = JSON.parse(readFileSync(require.resolve('world-atlas/package.json'), 'utf8'));
console.log(`${out}: ${json.length} bytes from world-atlas ${pkg.version}; ` +
  `${cloud.landCount} land + ${cloud.seaCount} sea particles, ${coast.length / 6} coast, ` +
  `${borders.length / 6} border, ${mongolia.length / 6} Mongolia segments`);
