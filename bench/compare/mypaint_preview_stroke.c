/* The peer side of bench/compare/stroke_preview_vs_mypaint.sh: the stroke
 * preview's sample stroke (the 93 samples BM_StrokePreviewRepaint paints,
 * read from the file overlays_bench writes when asked) painted through
 * libmypaint's brush engine into a fixed tiled surface of the preview's size:
 * a round brush of the preview's radius, hardness 1, fully opaque, a dab
 * every 10 % of the radius (the preview brush's spacing of 5 % of the
 * diameter), no time, speed, random or tracking dynamics, the whole stroke in
 * one atomic operation. One thread unless OMP_NUM_THREADS says otherwise.
 *
 * Usage: mypaint_preview_stroke POINTS_FILE WIDTH HEIGHT RADIUS REPETITIONS
 * Prints one line per repetition: "<dabs> <stroke ms>" (the surface is made
 * once, outside the timing, and cleared between repetitions by a new one). */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>
#include <mypaint-surface.h>

enum { kMaxPoints = 4096 };

static long dabCount = 0;
static MyPaintSurfaceDrawDabFunction drawDab = NULL;

static int CountingDab(MyPaintSurface* self, float x, float y, float radius, float r, float g, float b,
                       float opaque, float hardness, float alphaEraser, float aspectRatio, float angle,
                       float lockAlpha, float colorize) {
    const int drawn = drawDab(self, x, y, radius, r, g, b, opaque, hardness, alphaEraser, aspectRatio, angle,
                              lockAlpha, colorize);
    dabCount += drawn ? 1 : 0;
    return drawn;
}

static double NowMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: %s POINTS_FILE WIDTH HEIGHT RADIUS REPETITIONS\n", argv[0]);
        return 2;
    }
    static double xs[kMaxPoints], ys[kMaxPoints];
    int count = 0;
    FILE* in = fopen(argv[1], "r");
    if (in == NULL) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    double pressure = 0.0;
    while (count < kMaxPoints && fscanf(in, "%lf %lf %lf", &xs[count], &ys[count], &pressure) == 3) {
        ++count;
    }
    fclose(in);
    const int width = atoi(argv[2]);
    const int height = atoi(argv[3]);
    const double radius = atof(argv[4]);
    const int repetitions = atoi(argv[5]);
    if (count < 2 || width < 64 || height < 64 || radius <= 0.0) {
        fprintf(stderr, "bad arguments or points\n");
        return 2;
    }
    MyPaintBrush* brush = mypaint_brush_new();
    mypaint_brush_from_defaults(brush);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, (float)log(radius));
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, 1.0f);
    mypaint_brush_set_mapping_n(brush, MYPAINT_BRUSH_SETTING_OPAQUE_MULTIPLY, MYPAINT_BRUSH_INPUT_PRESSURE,
                                0);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, 10.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_BY_RANDOM, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OFFSET_BY_RANDOM, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OFFSET_BY_SPEED, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SLOW_TRACKING, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SLOW_TRACKING_PER_DAB, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_TRACKING_NOISE, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.0f);
    for (int rep = 0; rep < repetitions; ++rep) {
        MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new(width, height);
        MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
        drawDab = surface->draw_dab;
        surface->draw_dab = CountingDab;
        dabCount = 0;
        const double start = NowMs();
        mypaint_brush_reset(brush);
        mypaint_brush_new_stroke(brush);
        mypaint_surface_begin_atomic(surface);
        mypaint_brush_stroke_to(brush, surface, (float)xs[0], (float)ys[0], 1.0f, 0.0f, 0.0f, 0.016);
        for (int i = 0; i < count; ++i) {
            mypaint_brush_stroke_to(brush, surface, (float)xs[i], (float)ys[i], 1.0f, 0.0f, 0.0f, 0.016);
        }
        MyPaintRectangle roi;
        mypaint_surface_end_atomic(surface, &roi);
        printf("%ld %.3f\n", dabCount, NowMs() - start);
        fflush(stdout);
        mypaint_surface_unref(surface);
    }
    mypaint_brush_unref(brush);
    return 0;
}
