pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.SqlLab

// One item of the shelf inside the rows' card: the name (a link), the kind and group, quantity in hand and
// value at cost, then average cost, last buy and last sale. Everything shown comes from its properties, so
// a reused delegate inherits nothing.
//   the row's values (see SqlLabStockRow in stock_screen.h), asOnLine, last, openRequested() (the name was tapped).
Item {
    id: row
    property string name: ""
    property bool named: false
    property string accessibleName: ""
    property string kind: ""
    property string group: ""
    property string unit: ""
    property string inHand: ""
    property bool hasValue: false
    property string value: ""
    property string avgCost: ""
    property string notes: ""
    property string asOnLine: ""
    property bool last: false
    signal openRequested()
    readonly property real s: AppTypography.scale
    implicitHeight: body.implicitHeight + 28

    Column {
        id: body
        x: 16
        y: 14
        width: row.width - 32
        spacing: 8

        VText {
            id: nameText
            objectName: "sqlLabStockRowName"
            width: parent.width
            wrapMode: Text.Wrap
            text: row.name
            color: row.named ? AppColors.brand : AppColors.lightReportInk
            font.underline: row.named
            font.pixelSize: 14.5 * row.s
            font.weight: Font.DemiBold
            activeFocusOnTab: row.named
            Accessible.role: row.named ? Accessible.Link : Accessible.StaticText
            Accessible.name: row.accessibleName
            Keys.onSpacePressed: row.openRequested()
            Keys.onReturnPressed: row.openRequested()
            TapHandler { enabled: row.named; onTapped: row.openRequested() }
        }
        VText {
            width: parent.width
            text: "Moved in this period · NA"
            color: AppColors.iconGrey
            font.pixelSize: 11 * row.s
        }
        Flow {
            width: parent.width
            spacing: 8
            visible: row.kind !== "" || row.group !== ""
            Rectangle {
                visible: row.kind !== ""
                radius: 8
                color: AppColors.lightFill
                width: kindText.implicitWidth + 12
                height: kindText.implicitHeight + 4
                VText {
                    id: kindText
                    anchors.centerIn: parent
                    text: row.kind
                    color: AppColors.lightReportInk
                    font.pixelSize: 10.5 * row.s
                    font.weight: Font.Bold
                }
            }
            VText {
                text: row.group
                visible: row.group !== ""
                color: AppColors.iconGrey
                font.pixelSize: 12.5 * row.s
            }
        }
        Item {
            width: parent.width
            implicitHeight: Math.max(inHandCol.implicitHeight, valueCol.implicitHeight)
            Row {
                id: inHandCol
                width: parent.width / 2 - 6
                spacing: 8
                Rectangle { width: 2; height: inHandTexts.implicitHeight; color: AppColors.stockViolet }
                Column {
                    id: inHandTexts
                    width: parent.width - 10
                    VText {
                        text: "IN HAND"
                        color: AppColors.iconGrey
                        font.pixelSize: 11 * row.s
                        font.weight: Font.ExtraBold
                        font.letterSpacing: 1.2
                    }
                    VText { text: row.unit; visible: row.unit !== ""; color: AppColors.iconGrey; font.pixelSize: 12.5 * row.s }
                    VText {
                        objectName: "sqlLabStockRowInHand"
                        width: parent.width
                        text: row.inHand
                        color: AppColors.lightReportInk
                        font.pixelSize: 17 * row.s
                        font.weight: Font.DemiBold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 9
                    }
                }
            }
            Column {
                id: valueCol
                visible: row.hasValue
                anchors.right: parent.right
                width: parent.width / 2 - 6
                VText {
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    text: "VALUE AT COST"
                    color: AppColors.iconGrey
                    font.pixelSize: 11 * row.s
                    font.weight: Font.ExtraBold
                    font.letterSpacing: 1.2
                    elide: Text.ElideRight
                }
                VText {
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    text: row.asOnLine
                    color: AppColors.iconGrey
                    font.pixelSize: 12.5 * row.s
                    elide: Text.ElideRight
                }
                VText {
                    objectName: "sqlLabStockRowValue"
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    text: row.value
                    color: AppColors.lightReportInk
                    font.pixelSize: 17 * row.s
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                }
            }
        }
        Rectangle { width: parent.width; height: 1; color: AppColors.lightBorder }
        Row {
            width: parent.width
            Repeater {
                // Three fixed figures.
                model: [{ label: "Avg cost", value: row.avgCost }, { label: "Last buy", value: "NA" },
                        { label: "Last sale", value: "NA" }]
                delegate: Column {
                    id: columnDelegate
                    required property var modelData
                    width: body.width / 3
                    VText { text: columnDelegate.modelData.label; color: AppColors.iconGrey; font.pixelSize: 11 * row.s }
                    VText {
                        visible: columnDelegate.modelData.value !== "NA"
                        width: parent.width - 6
                        text: columnDelegate.modelData.value
                        color: AppColors.lightReportInk
                        font.pixelSize: 12.5 * row.s
                        wrapMode: Text.Wrap
                    }
                    DataNaText {
                        visible: columnDelegate.modelData.value === "NA"
                        color: AppColors.lightReportInk
                        font.pixelSize: 12.5 * row.s
                    }
                }
            }
        }
        Row {
            visible: row.notes !== ""
            width: parent.width
            spacing: 8
            Rectangle { width: 2; height: notesText.implicitHeight; color: AppColors.lightBorder }
            VText {
                id: notesText
                width: parent.width - 10
                text: row.notes
                wrapMode: Text.Wrap
                color: AppColors.iconGrey
                font.pixelSize: 12.5 * row.s
            }
        }
    }
    Rectangle {
        visible: !row.last
        anchors.bottom: parent.bottom
        x: 16
        width: row.width - 32
        height: 1
        color: AppColors.lightBorder
    }
}
