pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.Sales

// The month panel of the month route: a tinted backdrop that asks to close when tapped, and the panel with
// the month's figures and its leading rows by section.
//   sheet: the SalesMonthFocusState (none: a note that the month cannot be shown); closeAsked(): the close
//   button, a tap outside the panel.
Item {
    id: overlay
    property var sheet: null
    // The header's colour slot, where the route's flying bar lands; `stripe`: its colour once the bar is there
    // (none: the slot shows the sales green).
    readonly property alias colourSlot: colourSlot
    property color stripe: AppColors.positiveInk
    signal closeAsked()
    objectName: "sales-month-content"

    Rectangle {
        anchors.fill: parent
        color: AppColors.page
        opacity: 0.85
        VTapArea { onTapped: overlay.closeAsked() }
    }
    Rectangle {
        id: panel
        width: Math.min(430, overlay.width - 32)
        height: Math.min(overlay.height - 32, body.implicitHeight + 32)
        anchors.centerIn: parent
        radius: 16
        color: AppColors.card
        border.color: AppColors.border
        // Taps on the panel stay on the panel.
        MouseArea { anchors.fill: parent }
        Flickable {
            objectName: "sales-month-scroll"
            anchors.fill: parent
            anchors.margins: 16
            contentHeight: body.implicitHeight
            clip: true
            Column {
                id: body
                width: panel.width - 32
                spacing: 8
                Row {
                    width: parent.width
                    VText { width: parent.width - 44; anchors.verticalCenter: parent.verticalCenter; elide: Text.ElideRight; text: overlay.sheet ? overlay.sheet.companyName : ""; color: AppColors.muted; font.pixelSize: 12 * AppTypography.scale }
                    Item {
                        objectName: "sales-month-close"
                        width: 44; height: 44
                        Accessible.role: Accessible.Button
                        Accessible.name: "Close month details"
                        VText { anchors.centerIn: parent; text: "✕"; font.family: "DejaVu Sans"; color: AppColors.ink; font.pixelSize: 16 * AppTypography.scale }
                        VTapArea { onTapped: overlay.closeAsked() }
                    }
                }
                Row {
                    width: parent.width
                    spacing: 10
                    Rectangle { id: colourSlot; objectName: "sales-month-slot"; width: 4; height: head.implicitHeight; radius: 2; color: overlay.stripe }
                    Column {
                        id: head
                        width: parent.width - 14
                        spacing: 2
                        VText { width: parent.width; wrapMode: Text.Wrap; text: overlay.sheet ? overlay.sheet.label : ""; color: AppColors.ink; font.pixelSize: 17 * AppTypography.scale; font.weight: Font.DemiBold }
                        SalesNote { text: overlay.sheet ? overlay.sheet.periodText : "" }
                        VText {
                            objectName: "sales-month-net"
                            visible: !!overlay.sheet && overlay.sheet.hasSummary
                            text: overlay.sheet ? overlay.sheet.netCompact : ""
                            color: AppColors.ink; font.pixelSize: 27 * AppTypography.scale; font.weight: Font.Bold
                            VTapArea { onTapped: overlay.sheet.openFigure("net_sales") }
                        }
                        SalesNote { visible: !!overlay.sheet && overlay.sheet.hasSummary; text: overlay.sheet ? overlay.sheet.netExact + "\nNet sales before GST" : "" }
                    }
                }
                SalesNote { visible: !overlay.sheet; text: "Month details are unavailable. Refresh Sales and try again." }
                SalesReadFailure { visible: !!overlay.sheet && overlay.sheet.failed; message: "Sales could not be read. Please try again."; onRetry: overlay.sheet.retry() }
                SalesNote { visible: !!overlay.sheet && !overlay.sheet.hasSummary && !overlay.sheet.failed; text: "Preparing this month’s sales…" }
                Flow {
                    width: parent.width
                    spacing: 8
                    visible: !!overlay.sheet && overlay.sheet.hasSummary && !overlay.sheet.failed
                    Repeater {
                        model: overlay.sheet ? overlay.sheet.amounts : null
                        delegate: Rectangle {
                            id: tile
                            required property string key
                            required property string label
                            required property string amount
                            required property string exact
                            objectName: "sales-month-" + key
                            width: (body.width - 8) / 2
                            height: amountColumn.implicitHeight + 16
                            radius: 10
                            color: AppColors.fill
                            Column {
                                id: amountColumn
                                x: 8; y: 8; width: parent.width - 16
                                SalesNote { text: tile.label }
                                VText { text: tile.amount; color: AppColors.ink; font.pixelSize: 16 * AppTypography.scale; font.weight: Font.DemiBold }
                                SalesNote { text: tile.exact }
                            }
                            VTapArea { onTapped: overlay.sheet.openFigure(tile.key) }
                        }
                    }
                }
                SalesNote { visible: text !== "" && !!overlay.sheet && !overlay.sheet.failed; text: overlay.sheet ? overlay.sheet.billsLine : "" }
                Column {
                    objectName: "sales-month-adjustments"
                    visible: !!overlay.sheet && overlay.sheet.adjustmentAmount !== ""
                    width: parent.width
                    VText { text: "Includes book adjustments: " + (overlay.sheet ? overlay.sheet.adjustmentAmount : ""); color: AppColors.ink; font.pixelSize: 14 * AppTypography.scale }
                    SalesNote { text: overlay.sheet ? overlay.sheet.adjustmentExact : "" }
                    SalesNote { text: "These entries have no customer. Open Book adjustment under Customers to see the vouchers." }
                }
                Flickable {
                    objectName: "sales-month-tabs"
                    width: parent.width
                    height: tabsRow.implicitHeight
                    contentWidth: tabsRow.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    Row {
                        id: tabsRow
                        spacing: 6
                        Repeater {
                            model: overlay.sheet ? overlay.sheet.sections : null
                            delegate: Rectangle {
                                id: segment
                                required property string id
                                required property string label
                                required property bool selected
                                width: segText.implicitWidth + 20
                                height: Math.max(36, segText.implicitHeight + 12)
                                radius: 8
                                color: selected ? AppColors.selectedFill : AppColors.fill
                                VText { id: segText; anchors.centerIn: parent; text: segment.label; color: segment.selected ? AppColors.selectedInk : AppColors.ink; font.pixelSize: 13 * AppTypography.scale }
                                VTapArea { onTapped: overlay.sheet.choose(segment.id) }
                            }
                        }
                    }
                }
                Repeater {
                    model: overlay.sheet ? overlay.sheet.rows : null
                    delegate: Column {
                        id: line
                        required property string key
                        required property string kind
                        required property string label
                        required property string amount
                        required property string share
                        required property bool hasShare
                        required property bool negative
                        required property bool canOpen
                        required property bool customerLink
                        required property real zero
                        required property real from
                        required property real span
                        required property int section
                        required property string heading
                        required property string more
                        required property string note
                        required property int index
                        width: body.width
                        spacing: 4
                        VText { visible: line.heading !== ""; text: line.heading; color: AppColors.muted; font.pixelSize: 12 * AppTypography.scale }
                        SalesNote { visible: line.note !== ""; text: line.note }
                        Item {
                            objectName: line.key
                            visible: line.note === ""
                            width: parent.width
                            height: rowColumn.implicitHeight + 6
                            VTapArea { enabled: line.canOpen; onTapped: overlay.sheet.openRow(line.index) }
                            Column {
                                id: rowColumn
                                width: parent.width
                                spacing: 3
                                VText {
                                    width: parent.width; wrapMode: Text.Wrap; text: line.label + (line.canOpen ? "  ›" : "")
                                    color: line.customerLink ? AppColors.accent : AppColors.ink; font.pixelSize: 14.5 * AppTypography.scale; font.weight: Font.DemiBold
                                    VTapArea { enabled: line.customerLink; onTapped: overlay.sheet.openCustomer(line.index) }
                                }
                                Flow {
                                    width: parent.width
                                    spacing: 8
                                    VText { text: line.amount; color: AppColors.ink; font.pixelSize: 14 * AppTypography.scale }
                                    VText { text: line.share; color: AppColors.muted; font.pixelSize: 12.5 * AppTypography.scale }
                                }
                                Rectangle {
                                    visible: line.hasShare
                                    width: parent.width; height: 8; radius: 4
                                    color: AppColors.pillBg
                                    Rectangle { x: parent.width * line.from; width: parent.width * line.span; height: parent.height; radius: 4; color: line.negative ? AppColors.negativeRed : AppColors.positiveGreen }
                                    Rectangle { x: parent.width * line.zero; width: 1; height: parent.height; color: AppColors.muted }
                                }
                            }
                        }
                        Item {
                            visible: line.more !== ""
                            width: parent.width; height: 40
                            VText { anchors.centerIn: parent; text: line.more + " →"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale }
                            VTapArea { enabled: !overlay.sheet.reading; onTapped: overlay.sheet.viewAll(line.section) }
                        }
                    }
                }
                Item {
                    visible: !!overlay.sheet && overlay.sheet.showTop
                    width: parent.width; height: 40
                    VText { anchors.centerIn: parent; text: "Show top 3"; color: AppColors.accent; font.pixelSize: 13 * AppTypography.scale }
                    VTapArea { enabled: !!overlay.sheet && !overlay.sheet.reading; onTapped: overlay.sheet.showTopThree() }
                }
                Repeater { model: overlay.sheet ? overlay.sheet.caveats : []; delegate: SalesNote { required property string modelData; text: modelData } }
            }
        }
    }
}
