import QtQuick
import Velmora

// One ranked row of a top list: the rank in a narrow column, the name (up to five lines) over its units line,
// the value in bold over a badge with the change, green for a positive change and red otherwise, and a divider
// indented 52 under it unless it is the last.
Item {
    id: row
    objectName: "top-item-row"
    property int rowRank: 1
    property string rowName
    property string rowUnits
    property string rowValue
    property string rowChange
    property bool positive: true
    property bool divider: true
    readonly property color tone: positive ? AppColors.positiveGreen : AppColors.negativeRed
    readonly property color badgeText: positive ? AppColors.badgeGainInk : AppColors.badgeLossInk
    implicitHeight: Math.max(names.implicitHeight, figures.implicitHeight) + 20

    VText {
        id: rank
        objectName: "top-item-rank"
        x: 0
        y: 10
        width: 36
        text: row.rowRank
        color: AppColors.textSecondary
        font.bold: true
        font.pixelSize: 14 * AppTypography.scale
    }
    Column {
        id: names
        x: 52
        y: 10
        width: row.width - 52 - figures.width - 12
        spacing: 2
        VText {
            objectName: "top-item-name"
            width: parent.width
            wrapMode: Text.WordWrap
            maximumLineCount: 5
            elide: Text.ElideRight
            text: row.rowName
            color: AppColors.textPrimary
            font: AppTypography.itemTitle.font
        }
        VText {
            objectName: "top-item-units"
            width: parent.width
            elide: Text.ElideRight
            text: row.rowUnits
            color: AppColors.textSecondary
            font: AppTypography.itemSubtitle.font
        }
    }
    Column {
        id: figures
        anchors.right: parent.right
        y: 10
        spacing: 4
        VText {
            objectName: "top-item-value"
            anchors.right: parent.right
            text: row.rowValue
            color: AppColors.textPrimary
            font.bold: true
            font.pixelSize: 14 * AppTypography.scale
        }
        Rectangle {
            objectName: "top-item-badge"
            property color tone: row.tone
            anchors.right: parent.right
            width: changeText.implicitWidth + 12
            height: changeText.implicitHeight + 4
            radius: 6
            color: Qt.rgba(row.tone.r, row.tone.g, row.tone.b, 0.12)
            VText {
                id: changeText
                objectName: "top-item-change"
                anchors.centerIn: parent
                text: row.rowChange
                color: row.badgeText
                font.pixelSize: 12 * AppTypography.scale
                font.bold: true
            }
        }
    }
    Rectangle {
        objectName: "top-item-divider"
        visible: row.divider
        x: 52
        anchors.bottom: parent.bottom
        width: row.width - 52
        height: 1
        color: AppColors.divider
    }
}
