pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.BillEntry

// "Read a bill": the company line, the card of the phase and the footer. On this device reading is not
// offered, so the only footer button is disabled and going back is the only way out.
Item {
    id: screen
    objectName: "billEntryWebScreen"
    property alias screenState: viewState
    readonly property real s: AppTypography.scale
    readonly property real columnWidth: Math.min(width, 760) - 40

    BillEntryWebScreenState { id: viewState }

    Rectangle { anchors.fill: parent; color: AppColors.background }

    PageBar {
        id: pageBar
        objectName: "billEntryTopBar"
        width: parent.width
        title: "Read a bill"
    }

    Flickable {
        id: scroll
        objectName: "billEntryScroll"
        anchors.top: pageBar.bottom
        anchors.bottom: footer.top
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: body.height + 32
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: body
            width: screen.columnWidth
            x: Math.round((scroll.width - width) / 2)
            y: 16

            VText {
                objectName: "billEntryCompany"
                width: parent.width
                text: viewState.companyLine
                wrapMode: Text.Wrap
                font.pixelSize: 13 * screen.s
                color: AppColors.textSecondary
            }
            Item { height: 12 }

            OnbCard {
                objectName: "billEntryCard"
                color: AppColors.surface
                border.color: AppColors.line
                Column {
                    width: parent.width
                    spacing: 10

                    // idle
                    Row {
                        visible: viewState.phase === BillEntryWebScreenState.Idle
                        spacing: 10
                        width: parent.width
                        Rectangle {
                            id: receiptBox
                            width: 36; height: 36; radius: 8
                            color: AppColors.iconBgBlue
                            VText { anchors.centerIn: parent; text: "🧾"; font.pixelSize: 18 }
                        }
                        VText {
                            objectName: "billEntryTitle"
                            width: parent.width - receiptBox.width - 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Read a supplier's bill"
                            wrapMode: Text.Wrap
                            font.pixelSize: 17 * screen.s
                            font.weight: Font.DemiBold
                            color: AppColors.textPrimary
                        }
                    }
                    Repeater {
                        model: viewState.phase === BillEntryWebScreenState.Idle ? [
                            { key: "bill-entry-what", text: "Choose a purchase bill — a PDF or a photo — and see the Tally entry it would make for this company, laid out as Tally shows it, with any field open to check." },
                            { key: "bill-entry-device-soon", text: "Reading a bill on this device is coming soon. To read one now, use Velmora on your phone or in a web browser." },
                            { key: "bill-entry-photo", text: "Photo: the whole bill in the frame, the phone held flat and level over it, in good light — sideways or upside down is fine. Handwritten figures are not read: type them." }
                        ] : []
                        VText {
                            required property var modelData
                            objectName: modelData.key
                            width: parent.width
                            text: modelData.text
                            wrapMode: Text.Wrap
                            font.pixelSize: 14.5 * screen.s
                            lineHeight: 1.35
                            color: AppColors.textSecondary
                        }
                    }
                    VText {
                        objectName: "billEntryNothingPosted"
                        visible: viewState.phase === BillEntryWebScreenState.Idle
                        width: parent.width
                        text: "Nothing is posted to Tally."
                        wrapMode: Text.Wrap
                        font.pixelSize: 14.5 * screen.s
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }

                    // reading and asking
                    VText {
                        visible: viewState.phase === BillEntryWebScreenState.Reading || viewState.phase === BillEntryWebScreenState.Asking
                        width: parent.width
                        text: viewState.phase === BillEntryWebScreenState.Reading ? "Reading the bill" : "Checking it against the books"
                        wrapMode: Text.Wrap
                        font.pixelSize: 17 * screen.s
                        font.weight: Font.DemiBold
                        color: AppColors.textPrimary
                    }
                    VText {
                        visible: viewState.phase === BillEntryWebScreenState.Reading
                        width: parent.width
                        text: "A scanned page takes longer — up to a minute."
                        wrapMode: Text.Wrap
                        font.pixelSize: 13 * screen.s
                        color: AppColors.textSecondary
                    }
                    Repeater {
                        model: viewState.phase === BillEntryWebScreenState.Reading || viewState.phase === BillEntryWebScreenState.Asking ? [0.9, 0.6, 0.75, 0.5, 0.8] : []
                        Rectangle { required property var modelData; width: parent.width * modelData; height: 12; radius: 6; color: AppColors.pillBg }
                    }

                    // failed
                    Row {
                        visible: viewState.phase === BillEntryWebScreenState.Failed
                        spacing: 8
                        VText { text: "⚠"; font.pixelSize: 18 * screen.s; color: AppColors.warningFg }
                        VText {
                            text: "Could not read this bill"
                            font.pixelSize: 17 * screen.s
                            font.weight: Font.DemiBold
                            color: AppColors.textPrimary
                        }
                    }
                    VText {
                        visible: viewState.phase === BillEntryWebScreenState.Failed
                        width: parent.width
                        text: ""
                        color: AppColors.textSecondary
                    }
                }
            }
        }
    }

    // The footer. Its pills wrap their labels: at large text sizes one line would be cut.
    Rectangle {
        id: footer
        objectName: "billEntryFooter"
        anchors.bottom: parent.bottom
        width: parent.width
        height: footerColumn.height + 28
        color: AppColors.background
        Rectangle { width: parent.width; height: 1; color: AppColors.divider }
        Column {
            id: footerColumn
            width: screen.columnWidth
            x: Math.round((footer.width - width) / 2)
            y: 14
            spacing: 10

            BillEntryPill {
                objectName: "bill-entry-choose"
                visible: viewState.phase !== BillEntryWebScreenState.Done
                width: parent.width
                label: "Reading on this device · Coming soon"
            }
            BillEntryPill {
                objectName: "bill-entry-write"
                visible: viewState.phase === BillEntryWebScreenState.Done
                width: parent.width
                label: viewState.sendText
            }
            BillEntryPill {
                objectName: "bill-entry-choose-another"
                visible: viewState.phase === BillEntryWebScreenState.Done
                width: parent.width
                outlined: true
                label: "⬆  Choose another bill"
            }
        }
    }
}
