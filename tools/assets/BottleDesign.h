#pragma once

#include "FragranceRows.h"

#include <QColor>
#include <QImage>
#include <QSize>

namespace olvy::assets {

// The look of one fragrance's bottle, chosen deterministically from its catalogue row: the
// same row always gives the same bottle, and neighbouring rows give visibly different ones.
struct BottleDesign {
    enum class Body { Flacon, Block, Orb, Oval, Octagon, Tapered, Column, Arch, Drop, Deco };
    enum class Cap { Cube, Cylinder, Sphere, Gem, Dome, Tower, Disc };
    enum class Label { Card, Oval, Band, Engraved };

    Body body = Body::Flacon;
    qreal bodyWidth = 220;   // in points of the 500 × 700 large picture
    qreal bodyHeight = 300;
    qreal glassThickness = 22;  // the solid glass under the liquid
    QColor glass;            // tint of the glass itself
    bool frosted = false;
    QColor liquid;
    qreal fillLevel = 0.8;   // share of the inner height that holds liquid
    Cap cap = Cap::Cube;
    qreal capWidth = 90;
    qreal capHeight = 80;
    QColor capColor;         // the base colour of the cap's material
    bool capGlossy = true;
    QColor collar;
    Label label = Label::Card;
    QColor labelColor;
    QColor labelInk;
    QString name;
    QString brand;

    static BottleDesign forFragrance(const FragranceRow& row);
};

// The bottle upright on white with a soft shadow, at any size (drawn for 500 × 700 and scaled).
QImage paintBottle(const BottleDesign& design, QSize size);

} // namespace olvy::assets
