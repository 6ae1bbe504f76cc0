/*
 * Looks up the overlay's BG image once the layout is loaded.
 */
#include "core/DlgMask.h"

#include "engine/ui/Graphic.h"

void DlgMask::Init() { m_BG_Image = Find<engine::Image>("BG"); }
