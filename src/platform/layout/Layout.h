#pragma once

// The layout engine in one include: items, constraints, the visual format and the engine.
#include "platform/layout/LayoutConstraint.h"
#include "platform/layout/LayoutEngine.h"
#include "platform/layout/LayoutItem.h"
#include "platform/layout/LayoutTypes.h"
#include "platform/layout/VisualFormat.h"
