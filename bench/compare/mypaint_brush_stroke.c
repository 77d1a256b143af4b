/* The peer side of bench/compare/dab_stroke_vs_mypaint.sh: the scripted stroke
 * of bench/paint/DabThroughputBench.cpp (BM_FairStroke) painted through
 * libmypaint's brush engine (mypaint_brush_stroke_to) into a fixed tiled
 * surface. The brush is round, hardness 1, fully opaque, one dab every 0.2 x
 * its radius (10 % of the diameter), with no time, speed, random or tracking
 * dynamics, so both sides lay the same dabs along the same polyline.
 *
 * A lap is 1,000 samples across the surface; the second lap runs back, the
 * third forward again. The samples go to the brush in atomic operations of
 * FLUSH samples (0: the whole stroke in one), and each operation's end renders
 * its dabs, as a painting program hands libmypaint its pointer events. The
 * set-up (the surface's and the brush's making) and the stroke (up to the end
 * of its last operation) are timed apart, the stroke also in the process's CPU
 * time (all its threads); the painted pixels are counted after them, untimed.
 * One unprinted repetition first pays the first-use costs. The fixed surface starts white and opaque and the brush lays
 * black, so a pixel is painted when its red is below one half.
 *
 * Usage: mypaint_brush_stroke WIDTH HEIGHT RADIUS FLUSH LAPS REPETITIONS [STROKES]
 * Prints one line per repetition:
 * "<dabs> <set-up ms> <stroke ms> <stroke CPU ms> <painted pixels>".
 * With STROKES > 1 every repetition paints that many strokes on one surface
 * (the memory figure of a page after many strokes). Its thread count is
 * OMP_NUM_THREADS (libmypaint renders an operation's tiles with OpenMP). */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>
#include <mypaint-tiled-surface.h>

enum { kSamplesPerLap = 1000, kTile = 64 };

static long dabCount = 0;
static MyPaintSurfaceDrawDabFunction drawDab = NULL;

/* Counts the dabs the brush engine lays, then lays them. */
static int CountingDab(MyPaintSurface* self, float x, float y, float radius, float r, float g, float b,
                       float opaque, float hardness, float alphaEraser, float aspectRatio, float angle,
                       float lockAlpha, float colorize) {
    const int drawn = drawDab(self, x, y, radius, r, g, b, opaque, hardness, alphaEraser, aspectRatio, angle,
                              lockAlpha, colorize);
    if (drawn) {
        ++dabCount;
    }
    return drawn;
}

/* Sample i of lap `lap` on a width x height surface: odd laps run back. */
static void Sample(int lap, int i, int width, int height, double* x, double* y) {
    double t = (double)i / (kSamplesPerLap - 1);
    if (lap % 2 == 1) {
        t = 1.0 - t;
    }
    *x = 0.05 * width + 0.9 * width * t;
    *y = 0.5 * height + 0.35 * height * sin(9.0 * t);
}

static double ClockMs(clockid_t clock) {
    struct timespec ts;
    clock_gettime(clock, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static double NowMs(void) { return ClockMs(CLOCK_MONOTONIC); }

static MyPaintBrush* RoundBrush(double radius) {
    MyPaintBrush* brush = mypaint_brush_new();
    mypaint_brush_from_defaults(brush);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, (float)log(radius));
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, 1.0f);
    mypaint_brush_set_mapping_n(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, MYPAINT_BRUSH_INPUT_PRESSURE,
                                0);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, 5.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_BY_RANDOM, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OFFSET_BY_RANDOM, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OFFSET_BY_SPEED, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SLOW_TRACKING, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SLOW_TRACKING_PER_DAB, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_TRACKING_NOISE, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.0f);
    return brush;
}

static long PaintedPixels(MyPaintSurface* surface, int width, int height) {
    MyPaintTiledSurface* tiled = (MyPaintTiledSurface*)surface;
    long painted = 0;
    for (int ty = 0; ty * kTile < height; ++ty) {
        for (int tx = 0; tx * kTile < width; ++tx) {
            MyPaintTileRequest request;
            mypaint_tile_request_init(&request, 0, tx, ty, TRUE);
            mypaint_tiled_surface_tile_request_start(tiled, &request);
            if (request.buffer != NULL) {
                for (int p = 0; p < kTile * kTile; ++p) {
                    /* 15-bit fixed point: 1 << 15 is one. */
                    painted += request.buffer[4 * p] < (1 << 14) ? 1 : 0;
                }
            }
            mypaint_tiled_surface_tile_request_end(tiled, &request);
        }
    }
    return painted;
}

int main(int argc, char** argv) {
    if (argc != 7 && argc != 8) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT RADIUS FLUSH LAPS REPETITIONS [STROKES]\n", argv[0]);
        return 2;
    }
    const int width = atoi(argv[1]);
    const int height = atoi(argv[2]);
    const double radius = atof(argv[3]);
    const int flush = atoi(argv[4]);
    const int laps = atoi(argv[5]);
    const int repetitions = atoi(argv[6]);
    const int strokes = argc == 8 ? atoi(argv[7]) : 1;
    if (width < kTile || height < kTile || radius <= 0.0 || flush < 0 || laps < 0 || strokes < 1) {
        fprintf(stderr, "bad arguments\n");
        return 2;
    }
    /* Repetition 0 is the untimed warm-up. */
    for (int rep = 0; rep <= repetitions; ++rep) {
        dabCount = 0;
        const double start = NowMs();
        MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(width, height);
        if (fixed == NULL) {
            fprintf(stderr, "no surface\n");
            return 1;
        }
        MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
        drawDab = surface->draw_dab;
        surface->draw_dab = CountingDab;
        MyPaintBrush* brush = RoundBrush(radius);
        const double setUp = NowMs();
        const double cpuSetUp = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
        for (int s = 0; s < strokes; ++s) {
            mypaint_brush_reset(brush);
            mypaint_brush_new_stroke(brush);
            mypaint_surface_begin_atomic(surface);
            int inOperation = 0;
            MyPaintRectangle roi;
            for (int lap = 0; lap < laps; ++lap) {
                for (int i = 0; i < kSamplesPerLap; ++i) {
                    double x, y;
                    Sample(lap, i, width, height, &x, &y);
                    /* The first event places the brush; the stroke starts there. */
                    if (lap == 0 && i == 0) {
                        mypaint_brush_stroke_to(brush, surface, (float)x, (float)y, 1.0f, 0.0f, 0.0f, 0.01);
                    }
                    mypaint_brush_stroke_to(brush, surface, (float)x, (float)y, 1.0f, 0.0f, 0.0f, 0.01);
                    if (flush > 0 && ++inOperation == flush) {
                        mypaint_surface_end_atomic(surface, &roi);
                        mypaint_surface_begin_atomic(surface);
                        inOperation = 0;
                    }
                }
            }
            mypaint_surface_end_atomic(surface, &roi);
        }
        const double end = NowMs();
        const double cpuEnd = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
        if (rep > 0) {
            printf("%ld %.3f %.3f %.3f %ld\n", dabCount, setUp - start, end - setUp, cpuEnd - cpuSetUp,
                   PaintedPixels(surface, width, height));
            fflush(stdout);
        }
        mypaint_brush_unref(brush);
        mypaint_surface_unref(surface);
    }
    return 0;
}
