// The sunset: a true-colour scene painted in floating point, reduced to 256 colours
// by median cut and mapped without dithering, so that its smooth areas become bands
// that LZW packs well.
#include "content/picture/slonce_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fonts/rom_font.h"

namespace content {

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kHorizon = 300;
constexpr double kSunX = 320, kSunY = 268, kSunRadius = 62;
constexpr double kPi = 3.14159265358979323846;

struct Colour {
  double r, g, b;
};

Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A gradient through colour stops at given positions.
struct Stop {
  double at;
  Colour colour;
};

Colour Gradient(const std::vector<Stop>& stops, double at) {
  if (at <= stops.front().at) return stops.front().colour;
  for (size_t i = 1; i < stops.size(); ++i)
    if (at <= stops[i].at) {
      const double t = (at - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
      return Mix(stops[i - 1].colour, stops[i].colour, t * t * (3 - 2 * t));
    }
  return stops.back().colour;
}

const std::vector<Stop> kSky = {{0, {14, 8, 40}},     {80, {52, 20, 86}},    {160, {140, 42, 100}},
                                {225, {222, 88, 74}}, {270, {250, 150, 70}}, {300, {255, 196, 104}}};
const std::vector<Stop> kSea = {{300, {168, 74, 92}}, {340, {96, 36, 84}}, {420, {40, 16, 58}}, {480, {16, 8, 34}}};
const Colour kGlow = {255, 178, 84};
const Colour kSunCore = {255, 252, 214}, kSunRim = {255, 196, 70};
const Colour kFarHills = {92, 34, 88}, kNearHills = {34, 12, 44};

// A small deterministic random source.
struct Random {
  uint32_t state;
  uint32_t Next() { return state = state * 1664525u + 1013904223u; }
  double Unit() { return (Next() >> 8) / double(1 << 24); }
};

// The sun with its stripes: the lower part of the disc is cut by bands of sky that
// grow thicker towards the horizon.
bool InSun(double x, double y) {
  const double dx = x - kSunX, dy = y - kSunY;
  if (dx * dx + dy * dy > kSunRadius * kSunRadius) return false;
  const double below = y - (kSunY - 8);
  if (below <= 0) return true;
  const double period = 11.0, gap = 1.0 + below / 14.0;
  return std::fmod(below, period) >= std::min(gap, period - 1);
}

double HillHeight(double x, double a, double b, double c) {
  return a * std::sin(x / 53.0 + b) + 0.5 * a * std::sin(x / 23.0 + c) + 0.25 * a * std::sin(x / 9.0 + b * c);
}

// Tops of the two hill ranges at column x (rows; larger is lower), or the horizon.
double FarHillTop(double x) {
  if (x > 250 && x < 420) return kHorizon;
  const double edge = x < 320 ? std::max(0.0, (250 - x) / 250) : std::max(0.0, (x - 420) / 220);
  return kHorizon - edge * (58 + HillHeight(x, 12, 1.3, 0.7));
}

double NearHillTop(double x) {
  const double edge = x < 320 ? std::max(0.0, (190 - x) / 190) : std::max(0.0, (x - 480) / 160);
  return edge > 0 ? kHorizon - edge * (46 + HillHeight(x, 8, 2.1, 1.9)) : kHorizon;
}

Colour Sky(double x, double y) {
  Colour sky = Gradient(kSky, y);
  const double dx = x - kSunX, dy = (y - kSunY) * 1.15, d = std::sqrt(dx * dx + dy * dy);
  double glow = 0.85 * std::exp(-std::max(0.0, d - kSunRadius) / 46.0);
  // Rays: narrow bright wedges above the horizon, fading in away from the disc.
  const double ray = std::pow(std::abs(std::cos(9 * std::atan2(dy, dx))), 6.0);
  if (y < kSunY) glow *= 0.9 + 0.35 * ray * std::clamp((d - kSunRadius) / 50.0, 0.0, 1.0);
  return Mix(sky, kGlow, std::clamp(glow, 0.0, 1.0));
}

Colour Sun(double x, double y) {
  const double d = std::hypot(x - kSunX, y - kSunY) / kSunRadius;
  return Mix(kSunCore, kSunRim, std::pow(std::min(d, 1.0), 1.6));
}

// The sea mirrors the sky's warm colours near the horizon and darkens towards the
// shore. Under the sun, broken streaks of light widen towards the viewer.
Colour Sea(double x, double y, Random& random, std::vector<double>& streakEnds) {
  Colour sea = Gradient(kSea, y);
  const double depth = (y - kHorizon) / double(kHeight - kHorizon);
  const double halfWidth = 34 + 150 * depth;
  const double across = std::abs(x - kSunX) / halfWidth;
  const int row = int(y);
  if (across < 1 && row % 3 != 2 && x >= streakEnds[size_t(row)]) {
    // A new streak or gap starts here; its length grows with the depth.
    const bool lit = random.Unit() > 0.35 + 0.5 * across;
    const double length = (4 + 30 * depth) * (0.4 + random.Unit());
    streakEnds[size_t(row)] = x + length;
    streakEnds[size_t(row) + kHeight] = lit ? 1.0 : 0.0;
  }
  if (across < 1 && row % 3 != 2 && x < streakEnds[size_t(row)] && streakEnds[size_t(row) + kHeight] > 0) {
    const double strength = (1 - across * across) * (0.95 - 0.5 * depth);
    return Mix(sea, across < 0.35 ? kSunCore : kGlow, strength);
  }
  // Faint swell lines across the whole sea.
  const double swell = std::sin(y * 0.9 + std::sin(x / 37.0) * 2.0);
  return Mix(sea, {0, 0, 0}, swell > 0.93 ? 0.18 : 0.0);
}

// The title from the built-in 8 x 16 glyphs, enlarged by two rounds of Scale2x so
// that diagonals stay smooth: a 32 x 64 cell per character.
std::vector<uint8_t> TitleMask(std::string_view text, int& width, int& height) {
  width = int(text.size()) * 8;
  height = 16;
  std::vector<uint8_t> mask(size_t(width * height));
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 16; ++row)
      for (int bit = 0; bit < 8; ++bit)
        mask[size_t(row * width) + i * 8 + size_t(bit)] =
            (platform::fonts::kRomFont[size_t(uint8_t(text[i])) * 16 + size_t(row)] >> (7 - bit)) & 1;
  for (int round = 0; round < 2; ++round) {
    std::vector<uint8_t> big(size_t(width * height * 4));
    auto at = [&](int x, int y) {
      return mask[size_t(std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1))];
    };
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint8_t p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y), d = at(x, y + 1);
        const size_t top = size_t(2 * y * 2 * width + 2 * x), bottom = top + size_t(2 * width);
        big[top] = (c == a && c != d && a != b) ? a : p;
        big[top + 1] = (a == b && a != c && b != d) ? b : p;
        big[bottom] = (d == c && d != b && c != a) ? c : p;
        big[bottom + 1] = (b == d && b != a && d != c) ? d : p;
      }
    mask.swap(big);
    width *= 2;
    height *= 2;
  }
  return mask;
}

void PaintTitle(std::vector<Colour>& image) {
  int width = 0, height = 0;
  const std::vector<uint8_t> mask = TitleMask("KORVALE 2", width, height);
  const int left = (kWidth - width) / 2, top = 34;
  auto inMask = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && mask[size_t(y * width + x)];
  };
  for (int y = -3; y < height + 5; ++y)
    for (int x = -3; x < width + 5; ++x) {
      Colour& pixel = image[size_t((top + y) * kWidth + left + x)];
      if (inMask(x, y)) {
        // Gold from light at the top to deep orange at the bottom, with a bright band.
        const double t = double(y) / height;
        pixel = Gradient({{0, {255, 246, 176}}, {0.45, {255, 200, 72}}, {0.55, {236, 130, 40}}, {1, {150, 52, 36}}}, t);
        continue;
      }
      bool outline = false;
      for (int oy = -2; oy <= 2 && !outline; ++oy)
        for (int ox = -2; ox <= 2 && !outline; ++ox)
          outline = std::abs(ox) + std::abs(oy) <= 3 && inMask(x + ox, y + oy);
      if (outline || inMask(x - 4, y - 4)) pixel = Mix(pixel, {8, 4, 20}, outline ? 0.85 : 0.55);
    }
}

void PaintStars(std::vector<Colour>& image) {
  Random random{20240};
  for (int i = 0; i < 90; ++i) {
    const int x = int(random.Unit() * kWidth), y = int(std::pow(random.Unit(), 1.6) * 150);
    const double brightness = (0.45 + 0.55 * random.Unit()) * (1 - y / 190.0);
    Colour& pixel = image[size_t(y * kWidth + x)];
    pixel = Mix(pixel, {255, 244, 230}, brightness);
    if (brightness > 0.7 && x > 0 && x < kWidth - 1 && y > 0)
      for (int k : {-1, 1}) {
        Colour& left = image[size_t(y * kWidth + x + k)];
        left = Mix(left, {255, 244, 230}, brightness * 0.45);
        Colour& up = image[size_t((y + k) * kWidth + x)];
        up = Mix(up, {255, 244, 230}, brightness * 0.45);
      }
  }
}

// A gull: two arcs meeting at the body.
void PaintBird(std::vector<Colour>& image, double cx, double cy, double span) {
  for (double t = -1; t <= 1; t += 0.02) {
    const double x = cx + t * span, y = cy - span * 0.45 * std::sin(std::abs(t) * kPi) + span * 0.1 * std::abs(t);
    for (int thick = 0; thick < (std::abs(t) < 0.5 ? 2 : 1); ++thick)
      image[size_t(int(y + thick) * kWidth + int(x))] = {30, 10, 40};
  }
}

// Median cut over the colours in use, weighted by how often they occur.
struct Box {
  std::vector<std::pair<uint32_t, uint32_t>> colours;  // 0xRRGGBB, count
};

std::vector<uint32_t> MedianCut(const std::vector<uint32_t>& pixels, size_t wanted) {
  std::unordered_map<uint32_t, uint32_t> counts;
  for (uint32_t p : pixels) ++counts[p];
  std::vector<Box> boxes(1);
  boxes[0].colours.assign(counts.begin(), counts.end());
  std::sort(boxes[0].colours.begin(), boxes[0].colours.end());
  auto channel = [](uint32_t c, int k) { return int(c >> (16 - 8 * k) & 0xFF); };
  while (boxes.size() < wanted) {
    // Split the box whose widest channel, weighted by its pixel count, is largest.
    size_t best = 0;
    double bestScore = -1;
    int bestChannel = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].colours.size() < 2) continue;
      uint64_t weight = 0;
      for (const auto& [c, n] : boxes[i].colours) weight += n;
      for (int k = 0; k < 3; ++k) {
        int lo = 255, hi = 0;
        for (const auto& [c, n] : boxes[i].colours) lo = std::min(lo, channel(c, k)), hi = std::max(hi, channel(c, k));
        const double score = double(hi - lo) * std::sqrt(double(weight));
        if (score > bestScore) bestScore = score, best = i, bestChannel = k;
      }
    }
    if (bestScore <= 0) break;
    auto& colours = boxes[best].colours;
    std::sort(colours.begin(), colours.end(), [&](const auto& a, const auto& b) {
      return channel(a.first, bestChannel) < channel(b.first, bestChannel);
    });
    uint64_t total = 0, half = 0;
    for (const auto& entry : colours) total += entry.second;
    size_t cut = 0;
    while (cut + 2 < colours.size() && (half += colours[cut].second) * 2 < total) ++cut;
    Box upper;
    upper.colours.assign(colours.begin() + long(cut) + 1, colours.end());
    colours.resize(cut + 1);
    boxes.push_back(std::move(upper));
  }
  std::vector<uint32_t> palette;
  for (const Box& box : boxes) {
    double sum[3] = {0, 0, 0}, weight = 0;
    for (const auto& [c, n] : box.colours) {
      for (int k = 0; k < 3; ++k) sum[k] += channel(c, k) * double(n);
      weight += n;
    }
    uint32_t colour = 0;
    for (int k = 0; k < 3; ++k) colour = colour << 8 | uint32_t(std::lround(sum[k] / weight));
    palette.push_back(colour);
  }
  return palette;
}

// The landscape at sunset in full colour: hills, sun, sky and sea, the stars,
// the birds and the title.
std::vector<Colour> PaintScene() {
  std::vector<Colour> scene(size_t(kWidth) * kHeight);
  Random waves{1977};
  std::vector<double> streakEnds(size_t(kHeight) * 2, -1);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      Colour c;
      if (y < kHorizon && y >= NearHillTop(x))
        c = kNearHills;
      else if (y < kHorizon && y >= FarHillTop(x))
        c = Mix(kFarHills, Gradient(kSky, kHorizon), 0.25 * (kHorizon - y) / 60.0);
      else if (y < kHorizon)
        c = InSun(x, y) ? Sun(x, y) : Sky(x, y);
      else {
        c = Sea(x, y, waves, streakEnds);
        // The hills mirrored in the water, a little shaken by the waves.
        const double wobble = 2.5 * std::sin(y * 1.7) * (y - kHorizon) / 60.0;
        const double mirrored = 2 * kHorizon - y;
        if (mirrored >= NearHillTop(x + wobble) - 1)
          c = Mix(c, kNearHills, 0.75);
        else if (mirrored >= FarHillTop(x + wobble) - 1)
          c = Mix(c, kFarHills, 0.45);
      }
      scene[size_t(y * kWidth + x)] = c;
    }
  PaintStars(scene);
  PaintBird(scene, 452, 170, 9);
  PaintBird(scene, 478, 152, 6);
  PaintBird(scene, 186, 196, 7);
  PaintTitle(scene);
  return scene;
}

// The scene in 256 colours: each pixel the nearest of the palette that median cut
// picks.
formats::GifImage Indexed(const std::vector<Colour>& scene) {
  // Six bits a component are all the display shows: colours that differ only below
  // them would waste entries of the table.
  std::vector<uint32_t> pixels(scene.size());
  for (size_t i = 0; i < scene.size(); ++i) {
    auto six = [](double v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)) & 0xFC; };
    pixels[i] = six(scene[i].r) << 16 | six(scene[i].g) << 8 | six(scene[i].b);
  }
  const std::vector<uint32_t> palette = MedianCut(pixels, 256);

  formats::GifImage image;
  image.width = kWidth;
  image.height = kHeight;
  for (uint32_t c : palette) image.colours.insert(image.colours.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  std::unordered_map<uint32_t, uint8_t> nearest;
  image.pixels.reserve(pixels.size());
  for (uint32_t p : pixels) {
    auto found = nearest.find(p);
    if (found == nearest.end()) {
      int best = 0;
      long bestDistance = -1;
      for (size_t i = 0; i < palette.size(); ++i) {
        long distance = 0;
        for (int k = 0; k < 3; ++k) {
          const long d = long(p >> (16 - 8 * k) & 0xFF) - long(palette[i] >> (16 - 8 * k) & 0xFF);
          distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) bestDistance = distance, best = int(i);
      }
      found = nearest.emplace(p, uint8_t(best)).first;
    }
    image.pixels.push_back(found->second);
  }
  return image;
}

}  // namespace

formats::GifImage MakeSlonce() { return Indexed(PaintScene()); }

}  // namespace content
