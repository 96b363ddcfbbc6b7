import QtQuick
import Velmora
import Velmora.Report

// The band strip: lowest to highest as a track, the usual band and the usual rate marked on it, and the three
// figures under it. unitKey: the unit whose geometry the state gives.
Column {
    id: root
    property var pageState
    property string unitKey
    property string usualLine
    property string lowText
    property string averageText
    property string highText
    property color family: AppColors.accent
    readonly property var geometry: pageState ? pageState.strip(unitKey, width) : ({})
    width: parent ? parent.width : 0
    spacing: 4
    AnswerLine { visible: root.usualLine !== ""; text: root.usualLine; style: AppTypography.caption(AppTypography.context) }
    Item {
        objectName: "rate-strip-" + root.unitKey
        width: parent.width
        height: 22
        Rectangle { width: parent.width; height: 4; y: 9; color: AppColors.border }
        Rectangle {
            objectName: "rate-strip-band"
            visible: root.geometry.band === true
            x: root.geometry.bandX || 0
            width: root.geometry.bandWidth || 0
            height: 12; y: 5; radius: 3
            color: Qt.rgba(root.family.r, root.family.g, root.family.b, 0.35)
        }
        Rectangle {
            objectName: "rate-strip-marker"
            visible: root.geometry.marker === true
            x: root.geometry.markerX || 0
            width: 2; height: 20; y: 1
            color: AppColors.ink
        }
    }
    Item {
        width: parent.width
        height: Math.max(low.implicitHeight, high.implicitHeight)
        AnswerLine { id: low; width: implicitWidth; text: root.lowText; style: AppTypography.caption(AppTypography.context) }
        AnswerLine {
            width: implicitWidth
            visible: root.averageText !== "" && low.implicitWidth + implicitWidth + high.implicitWidth + 24 < parent.width
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.averageText
            style: AppTypography.caption(AppTypography.context)
        }
        AnswerLine { id: high; width: implicitWidth; anchors.right: parent.right; text: root.highText; style: AppTypography.caption(AppTypography.context) }
    }
}
