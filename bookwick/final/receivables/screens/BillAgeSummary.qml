pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.Receivables

// The age of the open bills under the hero: the placeholder while reading, the failure with the retry,
// why the split is not shown, or the bar with its legend and the bridge to the balance.
//   ages: the state's bill-age map; openBand(band), retry(), explain().
Column {
    id: root
    property var ages: ({})
    signal openBand(string band)
    signal retry()
    signal explain()
    readonly property bool large: ReceivablesHomeKit.largeText(AppTypography.scale)
    readonly property int mode: root.ages.mode === undefined ? 0 : root.ages.mode
    width: parent ? parent.width : 0
    spacing: 8
    Item {
        width: parent.width
        height: Math.max(heading.implicitHeight, 32)
        StyledText {
            id: heading
            width: parent.width - 40
            anchors.verticalCenter: parent.verticalCenter
            role: "reportSection"
            wrapMode: Text.Wrap
            text: "Age of bills · from bill date"
        }
        Item {
            objectName: "bill-age-info"
            anchors.right: parent.right
            width: 32; height: 32
            QbGlyph { kind: "info"; color: AppColors.accent; width: 16; height: 16; anchors.centerIn: parent }
            VTapArea { anchors.fill: parent; Accessible.name: "What the colours and the bar mean"; onTapped: root.explain(); HoverHandler { id: infoHover } }
            VToolTip { text: "What the colours and the bar mean"; visible: infoHover.hovered; delay: 500 }
        }
    }
    Rectangle {
        objectName: "bill-age-placeholder"
        visible: root.mode === 0
        width: parent.width; height: 12; radius: 3
        color: AppColors.track
        Accessible.ignored: true
    }
    Item {
        visible: root.mode === 1
        width: parent.width
        height: visible ? Math.max(failedLine.implicitHeight, retryButton.implicitHeight) : 0
        StyledText {
            id: failedLine
            width: parent.width - retryButton.width - 8
            anchors.verticalCenter: parent.verticalCenter
            role: "reportBody"
            wrapMode: Text.Wrap
            text: root.ages.line || ""
        }
        RetryAction {
            id: retryButton
            objectName: "bill-age-retry"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            // The style's flat button: its font and text colour, 4 around the text, at least 80 by 24.
            font: Application.font
            color: palette.buttonText
            padding: 4
            minHeight: 0
            width: Math.max(80, implicitWidth)
            height: Math.max(24, implicitHeight - 8)
            radius: 2
            onRetried: root.retry()
        }
    }
    StyledText {
        objectName: root.mode === 2 ? "bill-age-refused" : "bill-age-none"
        visible: root.mode === 2 || root.mode === 3
        width: parent.width
        role: "reportBody"
        wrapMode: Text.Wrap
        text: root.ages.line || ""
    }
    BillAgeBar {
        objectName: "bill-age-total-bar"
        visible: root.mode === 4
        barHeight: 12
        segments: root.ages.segments || []
        spoken: root.ages.spoken || ""
    }
    Flow {
        visible: root.mode === 4
        width: parent.width
        spacing: 10
        Repeater {
            model: root.mode === 4 ? root.ages.legend : []
            Item {
                id: legendDelegate
                required property var modelData
                objectName: "bill-age-band-" + modelData.band
                width: root.large ? root.width : (root.width - 10) / 2
                height: cell.implicitHeight + 4
                Row {
                    id: cell
                    width: parent.width
                    spacing: 6
                    Rectangle { width: 10; height: 10; radius: 2; y: 4; color: ReceivablesHomeKit.bandColour(legendDelegate.modelData.band, AppTypography.isDark) }
                    StyledText { width: parent.width - 16 - figures.width - 6; role: "reportBody"; wrapMode: Text.Wrap; text: legendDelegate.modelData.label }
                    Column {
                        id: figures
                        width: Math.min(Math.max(compactText.implicitWidth, exactText.implicitWidth), cell.width - 60)
                        StyledText { id: compactText; width: parent.width; horizontalAlignment: Text.AlignRight; role: "reportName"; text: legendDelegate.modelData.compact }
                        QbExactAmount { id: exactText; width: parent.width; align: Text.AlignRight; text: legendDelegate.modelData.exact }
                    }
                }
                VTapArea { anchors.fill: parent; Accessible.name: legendDelegate.modelData.label + " " + legendDelegate.modelData.exact; onTapped: root.openBand(legendDelegate.modelData.band) }
            }
        }
    }
    StyledText {
        objectName: "bill-age-bridge"
        visible: root.mode === 4 && (root.ages.bridge || "") !== ""
        width: parent.width
        role: "chartMeta"
        wrapMode: Text.Wrap
        text: root.ages.bridge || ""
    }
}
