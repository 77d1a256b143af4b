/* The peer side of bench/compare/dab_stroke_vs_mypaint.sh: the scripted
 * 1,000-sample stroke of bench/paint/DabThroughputBench.cpp painted with
 * libmypaint's round dab (mypaint_surface_draw_dab) into a 2048 x 2048 fixed
 * tiled surface. The dabs lie along the polyline through the samples every
 * max(spacing x diameter, 0.25) pixels from the first sample on, as our
 * stepping places them for a tip whose size does not change; each sample's
 * dabs are one atomic operation (begin, the dabs, end: the end renders them),
 * as a painting program hands libmypaint one pointer event at a time.
 *
 * Usage: mypaint_dab_stroke DIAMETER HARDNESS REPETITIONS
 * Prints one line per repetition: "<dabs> <milliseconds>". The surface is
 * made before and freed after the timed part; its thread count is
 * OMP_NUM_THREADS (libmypaint renders the tiles of an atomic operation with
 * OpenMP). */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>

enum { kSide = 2048, kSamples = 1000 };

static double SampleX(int i) {
    const double t = (double)i / (kSamples - 1);
    return 150.0 + 1750.0 * t;
}

static double SampleY(int i) {
    const double t = (double)i / (kSamples - 1);
    return 1024.0 + 700.0 * sin(9.0 * t);
}

static double NowMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

static int Dab(MyPaintSurface* surface, double x, double y, float radius, float hardness) {
    return mypaint_surface_draw_dab(surface, (float)x, (float)y, radius, 1.0f, 0.0f, 0.0f, 1.0f, hardness,
                                    1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s DIAMETER HARDNESS REPETITIONS\n", argv[0]);
        return 2;
    }
    const double diameter = atof(argv[1]);
    const float hardness = (float)atof(argv[2]);
    const int repetitions = atoi(argv[3]);
    const float radius = (float)(diameter / 2.0);
    double step = 0.05 * diameter;
    if (step < 0.25) {
        step = 0.25;
    }
    for (int r = 0; r < repetitions; ++r) {
        MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(kSide, kSide);
        if (fixed == NULL) {
            fprintf(stderr, "no surface\n");
            return 1;
        }
        MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
        long dabs = 0;
        const double start = NowMs();
        MyPaintRectangle roi;
        mypaint_surface_begin_atomic(surface);
        dabs += Dab(surface, SampleX(0), SampleY(0), radius, hardness) ? 1 : 0;
        mypaint_surface_end_atomic(surface, &roi);
        /* toNext: the distance still to go before the next dab. */
        double toNext = step;
        for (int i = 1; i < kSamples; ++i) {
            const double x0 = SampleX(i - 1), y0 = SampleY(i - 1);
            const double dx = SampleX(i) - x0, dy = SampleY(i) - y0;
            const double length = hypot(dx, dy);
            mypaint_surface_begin_atomic(surface);
            double along = toNext;
            while (along <= length) {
                dabs += Dab(surface, x0 + dx * along / length, y0 + dy * along / length, radius, hardness)
                            ? 1
                            : 0;
                along += step;
            }
            toNext = along - length;
            mypaint_surface_end_atomic(surface, &roi);
        }
        const double elapsed = NowMs() - start;
        printf("%ld %.3f\n", dabs, elapsed);
        mypaint_surface_unref(surface);
    }
    return 0;
}
