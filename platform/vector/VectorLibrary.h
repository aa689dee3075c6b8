#pragma once

// The calls of the vector art library (libquorvel_vector.so), which the engine loads only when
// its raster cache lacks a picture: a start with every picture cached maps none of librsvg,
// cairo and what they pull in. Pixels are 0xAARRGGBB words, straight alpha, rows `pitch` bytes
// apart. Each call returns 1 on success, else 0 with a message in `error`.
extern "C" {

using QuorvelVectorSizeFn = int (*)(const char* file, double* width, double* height, char* error,
                                    int errorSize);
using QuorvelVectorRenderFn = int (*)(const char* file, int width, int height, void* pixels,
                                      int pitch, char* error, int errorSize);
using QuorvelRoundedRectFn = int (*)(int width, int height, double radius, void* pixels, int pitch);
using QuorvelPaintFn = int (*)(void* target, int width, int height, int pitch, const void* source,
                               int sourceWidth, int sourceHeight, int sourcePitch, double x,
                               double y, double radians, int flipX, int flipY, double scaleX,
                               double scaleY);

// The document's own size in pixels (its width and height, else its viewBox; 0 x 0 when it has
// neither).
int quorvel_vector_size(const char* file, double* width, double* height, char* error,
                        int errorSize);
// The whole document stretched to width x height, over transparent pixels.
int quorvel_vector_render(const char* file, int width, int height, void* pixels, int pitch,
                          char* error, int errorSize);
// A white rounded rectangle with antialiased edges: the alpha is the coverage.
int quorvel_rounded_rect(int width, int height, double radius, void* pixels, int pitch);
// Paints a premultiplied source over a premultiplied target with good filtering: its centre at
// (x, y), turned by `radians`, mirrored where flipX/flipY are set and scaled by (scaleX,
// scaleY).
int quorvel_paint(void* target, int width, int height, int pitch, const void* source,
                  int sourceWidth, int sourceHeight, int sourcePitch, double x, double y,
                  double radians, int flipX, int flipY, double scaleX, double scaleY);
}
