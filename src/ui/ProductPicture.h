#pragma once

#include <QPixmap>

// The product picture of the about box and the version window: a moth in flight, 96 by 96 pixels.
QPixmap ProductPicture();
