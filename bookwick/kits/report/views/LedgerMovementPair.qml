import QtQuick
import Velmora
import Velmora.Report

// A label and its figure: side by side (the lead in the left half after the 12 gap, the figure at the right
// end of the right half, shrinking to fit), or stacked with the figure 12 below, both from the left, at
// large text or in a narrow place.
//   lead, figure (components).
Item {
    id: root
    property Component lead
    property Component figure
    readonly property var place: OnbKit.movementPairGeometry(AppTypography.scale, width, figureLoader.implicitWidth)
    readonly property bool inline: place.sideBySide
    implicitHeight: inline ? Math.max(leadLoader.height, figureLoader.height)
                           : leadLoader.height + 12 + figureLoader.height

    Loader {
        id: leadLoader
        objectName: "movementPairLead"
        x: 0
        y: 0
        width: root.place.leadWidth
        sourceComponent: root.lead
    }
    Loader {
        id: figureLoader
        objectName: "movementPairFigure"
        x: root.place.figureX
        y: root.inline ? 0 : leadLoader.height + 12
        width: root.place.figureWidth
        sourceComponent: root.figure
    }
}
