// The tool a page picks and the options of the three fill tools (bucket,
// magic eraser, magic wand). A getter answers its row's fallback without a
// Gopher, a viewer or the tool; a setter then does nothing.
#pragma once

#include <cstdint>

#include "paint/ToolType.h"

namespace tamborelle {

// Forced and notified, as a tool chosen by the user.
void SetCurrentTool(int position);
// None without a viewer.
ToolType GetCurrentPaintToolType();

// The stroke preview's background mode for the current brush tool (0
// automatic, 1 light, 2 dark, 3 colour circles; 0 without the preview), and
// the mode the preview shows from now on (nothing without it).
int GetStrokePreviewMode();
void SetStrokePreviewMode(int mode);

float GetMagicEraserColorTolerance();
void SetMagicEraserColorTolerance(float value);
float GetMagicEraserAlphaTolerance();
void SetMagicEraserAlphaTolerance(float value);
float GetMagicEraserFillAmount();
void SetMagicEraserFillAmount(float value);
bool GetMagicEraserSmoothEdges();
void SetMagicEraserSmoothEdges(bool on);
bool GetMagicEraserSampleAllLayers();
void SetMagicEraserSampleAllLayers(bool on);

float GetMagicWandColorTolerance();
void SetMagicWandColorTolerance(float value);
float GetMagicWandAlphaTolerance();
void SetMagicWandAlphaTolerance(float value);
bool GetMagicWandSmoothEdges();
void SetMagicWandSmoothEdges(bool on);
bool GetMagicWandSampleAllLayers();
void SetMagicWandSampleAllLayers(bool on);

float GetBucketColorTolerance();
void SetBucketColorTolerance(float value);
float GetBucketAlphaTolerance();
void SetBucketAlphaTolerance(float value);
float GetBucketFillAmount();
void SetBucketFillAmount(float value);
void SetBucketSmoothEdges(bool on);
void SetBucketSampleAllLayers(bool on);

}  // namespace tamborelle
