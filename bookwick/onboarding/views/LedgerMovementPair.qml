import QtQuick
import Velmora
import Velmora.Report

// A name and its figure: side by side (the name takes the free width, 12 apart, the figure right-aligned and
// free to shrink), or stacked with the figure 12 below, both left-aligned, at large text or in a narrow place.
Item {
    id: root
    property Component name
    property Component figure
    readonly property bool inline: OnbKit.movementPairInline(AppTypography.scale, width)
    readonly property real figureWidth: inline ? Math.min(figureLoader.implicitWidth, Math.max(0, width - 12)) : width
    implicitHeight: inline ? Math.max(nameLoader.height, figureLoader.height)
                           : nameLoader.height + 12 + figureLoader.height

    Loader {
        id: nameLoader
        objectName: "movementPairName"
        x: 0
        y: 0
        width: root.inline ? Math.max(0, root.width - 12 - root.figureWidth) : root.width
        sourceComponent: root.name
    }
    Loader {
        id: figureLoader
        objectName: "movementPairFigure"
        x: root.inline ? root.width - root.figureWidth : 0
        y: root.inline ? 0 : nameLoader.height + 12
        width: root.figureWidth
        sourceComponent: root.figure
    }
}
