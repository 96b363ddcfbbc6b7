import QtQuick
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.SalesBill

// The rate scatter: a dot per bill by day across and rate up, guide labels on the left, the months under
// it, and the picked bill's panel (or the hint) below. source: the unit's RateScatterSource.
Column {
    id: root
    property var source
    property var pageState
    width: parent ? parent.width : 0
    spacing: 6
    Component.onCompleted: if (source) source.setThemeColours(AppColors.border, AppColors.ink)
    Item {
        width: parent.width
        height: 176
        Repeater {
            model: root.source ? root.source.guideLabels : null
            delegate: VText {
                required property var model
                x: 0; width: 68
                y: model.top
                horizontalAlignment: Text.AlignRight
                readonly property var style: AppTypography.caption(AppTypography.context)
                text: model.text
                font: style.font; color: style.color; elide: Text.ElideLeft
            }
        }
        RateScatterPlot {
            id: plot
            objectName: "rate-scatter-plot"
            x: 76
            width: parent.width - 76
            height: 176
            source: root.source
            Accessible.role: Accessible.Graphic
            Accessible.name: root.source ? root.source.accessibleText : ""
            TapHandler { onTapped: (point) => root.source.tap(point.position.x, point.position.y, plot.width) }
        }
    }
    Item {
        x: 76
        width: parent.width - 76
        height: fromLabel.implicitHeight
        AnswerLine { id: fromLabel; width: implicitWidth; text: root.source ? root.source.fromLabel : ""; style: AppTypography.caption(AppTypography.context) }
        AnswerLine { width: implicitWidth; anchors.right: parent.right; text: root.source ? root.source.toLabel : ""; style: AppTypography.caption(AppTypography.context) }
    }
    AnswerLine {
        objectName: "rate-scatter-hint"
        visible: !root.source || root.source.picked < 0
        text: "Each dot is a bill. Tap one to see it."
        style: AppTypography.caption(AppTypography.context)
    }
    Rectangle {
        objectName: "rate-scatter-pick"
        visible: root.source && root.source.picked >= 0
        width: parent.width
        height: visible ? pickText.height + 20 : 0
        radius: 10
        color: AppColors.fill
        Column {
            id: pickText
            x: 12; y: 10
            width: parent.width - pickRate.implicitWidth - 48
            AnswerLine { objectName: "rate-scatter-pick-party"; text: root.source ? root.source.pickParty : ""; style: AppTypography.reportName(AppTypography.context) }
            AnswerLine { text: root.source ? root.source.pickLine : ""; style: AppTypography.caption(AppTypography.context) }
        }
        VText {
            id: pickRate
            objectName: "rate-scatter-pick-rate"
            anchors.right: parent.right; anchors.rightMargin: 30
            anchors.verticalCenter: parent.verticalCenter
            readonly property var style: AppTypography.reportExact(AppTypography.context)
            text: root.source ? root.source.pickRate : ""
            font: style.font; color: style.color
        }
        QbGlyph { kind: "open"; width: 14; height: 14; anchors.right: parent.right; anchors.rightMargin: 10; anchors.verticalCenter: parent.verticalCenter }
        VTapArea { Accessible.name: "Open the picked bill"; onTapped: root.pageState.openPicked(root.source) }
    }
}
