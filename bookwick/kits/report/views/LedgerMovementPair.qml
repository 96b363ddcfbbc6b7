import QtQuick
import Velmora
import Velmora.Report

// A label and its figure: side by side (the lead in the left half after the 12 gap, the figure at the right
// end of the right half, shrinking to fit), or stacked with the figure 12 below, both from the left, at
// large text or in a narrow place.
//   lead, figure (components); bound: they come from a file that binds its components
//   (`pragma ComponentBehavior: Bound`), which a Loader cannot make; wideFirst (with bound).
Item {
    id: root
    property Component lead
    property Component figure
    property bool bound: false
    // Bound parts only: the figure is made at the most it may take, then fitted. A rich-text figure made at no
    // width keeps a narrow implicit width (as a Loader makes them, it never is).
    property bool wideFirst: false
    readonly property Item leadPart: bound ? boundLead : leadLoader
    readonly property Item figurePart: bound ? boundFigure : figureLoader
    readonly property var place: OnbKit.movementPairGeometry(AppTypography.scale, width, root.figurePart.implicitWidth)
    readonly property bool inline: place.sideBySide
    implicitHeight: inline ? Math.max(leadPart.height, figurePart.height)
                           : leadPart.height + 12 + figurePart.height

    Loader {
        id: leadLoader
        objectName: "movementPairLead"
        active: !root.bound
        x: 0
        y: 0
        width: root.place.leadWidth
        sourceComponent: root.lead
    }
    Loader {
        id: figureLoader
        objectName: "movementPairFigure"
        active: !root.bound
        x: root.place.figureX
        y: root.inline ? 0 : leadLoader.height + 12
        width: root.place.figureWidth
        sourceComponent: root.figure
    }
    BoundLoader {
        id: boundLead
        objectName: "movementPairLead"
        active: root.bound
        x: 0
        y: 0
        width: root.place.leadWidth
        sourceComponent: root.lead
    }
    BoundLoader {
        id: boundFigure
        objectName: "movementPairFigure"
        active: root.bound
        x: root.place.figureX
        y: root.inline ? 0 : boundLead.height + 12
        width: item || !root.wideFirst ? root.place.figureWidth : root.place.sideBySide ? Math.max(0, (root.width - 12) / 2) : root.width
        sourceComponent: root.figure
    }
}
