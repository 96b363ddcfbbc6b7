pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.GstPhone

// The purchase register of one registration and year: a summary, the filters, a card per document (made as
// it scrolls into view) and the footer; a pull from the top reads the year again.
Item {
    id: screen
    // Qt.callLater, called through a plain reference: the tooling takes it for a value, not a method.
    function afterEvents(f) { const later = Qt.callLater; later(f) }
    objectName: "gstPhoneRegisterScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string recipientGstin
    property string fy
    property var years: []
    property var deps
    property QtObject downloadHost
    readonly property real s: AppTypography.scale

    GstPhoneRegisterScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: {
        viewState.open(screen.companyGuid, screen.recipientGstin, screen.fy, screen.years, screen.downloadHost)
        viewState.start()
    }
    Component.onDestruction: viewState.stop()

    GstPhoneReportFrame {
        anchors.fill: parent
        title: "Purchase register"
        pageState: viewState
        page: screen
        content: registerBody
    }

    Component {
        id: registerBody
        ListView {
            id: list
            objectName: "gst-phone-reg-list"
            model: viewState.documents
            spacing: 10
            bottomMargin: 24
            leftMargin: 16
            rightMargin: 16
            boundsBehavior: Flickable.DragAndOvershootBounds
            // No current card: the view would hand a current card the focus each time the search narrows the
            // list, taking it from the search box in the header while the user types.
            currentIndex: -1
            onCurrentIndexChanged: if (currentIndex !== -1) currentIndex = -1
            onDragEnded: if (contentY < originY - 80) viewState.reloadRegister()
            // Until the user scrolls, a header that grows (text settling, a filter) stays in view from its top.
            property bool userMoved: false
            onMovementStarted: userMoved = true
            ViewPart {
                id: listHead
                sourceComponent: Component {
                    Item {
                        implicitHeight: listHeadBody.height
                        Column {
                            id: listHeadBody
                            onImplicitHeightChanged: if (!list.userMoved) screen.afterEvents(list.positionViewAtBeginning)
                            width: list.width - 32
                            spacing: 12
                            topPadding: 12
                            bottomPadding: 4
                            VText {
                                width: parent.width
                                text: viewState.gstinLine
                                color: AppColors.textSecondary
                                font.pixelSize: 13 * screen.s
                            }
                            BvpPhoneYearChip {
                                fy: viewState.fy
                                range: viewState.rangeLabel
                                openable: viewState.yearOpenable
                                onTapped: viewState.pickYear()
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    model: [{ code: "ALL", label: "Both statements" }, { code: "2A", label: "GSTR-2A" }, { code: "2B", label: "GSTR-2B" }]
                                    delegate: Rectangle {
                                        id: chip
                                        required property var modelData
                                        readonly property bool on: viewState.source === modelData.code
                                        objectName: "gst-phone-reg-source-" + modelData.code
                                        implicitWidth: chipText.implicitWidth + 24
                                        implicitHeight: chipText.implicitHeight + 14
                                        radius: height / 2
                                        color: on ? BvpPhoneTones.selectedFill : AppColors.surface
                                        border.color: on ? BvpPhoneTones.selectedInk : AppColors.divider
                                        VText {
                                            id: chipText
                                            anchors.centerIn: parent
                                            text: chip.modelData.label
                                            font.pixelSize: 13 * screen.s
                                            font.weight: chip.on ? Font.DemiBold : Font.Normal
                                            color: chip.on ? BvpPhoneTones.selectedInk : AppColors.textPrimary
                                        }
                                        VTapArea { onTapped: viewState.setSource(chip.modelData.code) }
                                    }
                                }
                            }
                            Rectangle {
                                objectName: "gst-phone-reg-summary"
                                width: parent.width
                                height: summary.implicitHeight + 28
                                radius: 14
                                color: AppColors.surface
                                border.color: AppColors.divider
                                Column {
                                    id: summary
                                    x: 14; y: 14
                                    width: parent.width - 28
                                    spacing: 12
                                    Repeater {
                                        model: [
                                            [{ label: "DOCUMENTS", value: viewState.documentsCount, accent: false },
                                             { label: "SUPPLIERS", value: viewState.suppliersCount, accent: false }],
                                            [{ label: "TAXABLE VALUE", value: viewState.taxableTotal, accent: false },
                                             { label: "TOTAL TAX", value: viewState.taxTotal, accent: true }]
                                        ]
                                        delegate: Row {
                                            id: figures
                                            required property var modelData
                                            width: summary.width
                                            Repeater {
                                                model: figures.modelData
                                                delegate: Column {
                                                    id: columnDelegate
                                                    required property var modelData
                                                    width: figures.width / 2
                                                    VText {
                                                        text: columnDelegate.modelData.label
                                                        color: AppColors.textSecondary
                                                        font.pixelSize: 11 * screen.s
                                                        font.weight: Font.DemiBold
                                                        font.letterSpacing: 0.5
                                                    }
                                                    VText {
                                                        width: parent.width - 8
                                                        elide: Text.ElideRight
                                                        text: columnDelegate.modelData.value
                                                        color: columnDelegate.modelData.accent ? AppColors.infoFg : AppColors.textPrimary
                                                        font.pixelSize: 20 * screen.s
                                                        font.weight: Font.Bold
                                                    }
                                                }
                                            }
                                        }
                                    }
                                    Flow {
                                        width: parent.width
                                        spacing: 6
                                        Repeater {
                                            model: viewState.summaryPillsModel
                                            delegate: BvpPhonePill {
                                                required property var model
                                                label: model.label
                                                tone: model.tone
                                            }
                                        }
                                    }
                                }
                            }
                            MobField {
                                width: parent.width
                                fieldName: "gst-phone-reg-search"
                                icon: "search"
                                hint: "Supplier, GSTIN or document number"
                                text: viewState.search
                                onChanged: function (t) { viewState.search = t }
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    model: [
                                        { key: "type", label: viewState.typeLabel, active: viewState.typeFiltered },
                                        { key: "itc", label: viewState.itcLabel, active: viewState.itcFiltered }
                                    ]
                                    delegate: Rectangle {
                                        id: filterChip
                                        required property var modelData
                                        objectName: "gst-phone-reg-" + modelData.key
                                        implicitWidth: filterRow.implicitWidth + 24
                                        implicitHeight: filterRow.implicitHeight + 14
                                        radius: height / 2
                                        color: modelData.active ? BvpPhoneTones.selectedFill : AppColors.surface
                                        border.color: modelData.active ? BvpPhoneTones.selectedInk : AppColors.divider
                                        Row {
                                            id: filterRow
                                            anchors.centerIn: parent
                                            spacing: 6
                                            WsIcon {
                                                visible: filterChip.modelData.active
                                                name: "tune"
                                                size: 14 * screen.s
                                                color: BvpPhoneTones.selectedInk
                                                anchors.verticalCenter: parent.verticalCenter
                                            }
                                            VText {
                                                text: filterChip.modelData.label
                                                font.pixelSize: 13 * screen.s
                                                color: filterChip.modelData.active ? BvpPhoneTones.selectedInk : AppColors.textPrimary
                                            }
                                            WsIcon {
                                                name: "chevron-down"
                                                size: 14 * screen.s
                                                color: AppColors.textSecondary
                                                anchors.verticalCenter: parent.verticalCenter
                                            }
                                        }
                                        VTapArea {
                                            onTapped: filterChip.modelData.key === "type" ? viewState.pickType() : viewState.pickItc()
                                        }
                                    }
                                }
                                Rectangle {
                                    objectName: "gst-phone-reg-supplier"
                                    visible: viewState.supplier !== ""
                                    implicitWidth: supplierRow.implicitWidth + 24
                                    implicitHeight: supplierRow.implicitHeight + 14
                                    radius: height / 2
                                    color: BvpPhoneTones.selectedFill
                                    border.color: BvpPhoneTones.selectedInk
                                    Row {
                                        id: supplierRow
                                        anchors.centerIn: parent
                                        spacing: 6
                                        VText {
                                            text: "Supplier " + viewState.supplier
                                            font.pixelSize: 13 * screen.s
                                            color: BvpPhoneTones.selectedInk
                                        }
                                        Item {
                                            objectName: "gst-phone-reg-supplier-clear"
                                            width: 18 * screen.s; height: 18 * screen.s
                                            anchors.verticalCenter: parent.verticalCenter
                                            WsIcon { anchors.centerIn: parent; name: "close"; size: 14 * screen.s; color: BvpPhoneTones.selectedInk }
                                            VTapArea { anchors.margins: -8; onTapped: viewState.clearSupplier() }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Rectangle {
                id: card
                required property string cardKey
                required property string title
                required property string taxable
                required property string line
                required property string tax
                required property bool barred
                required property var pills
                required property int docIndex
                objectName: cardKey
                width: list.width - 32
                height: cardColumn.implicitHeight + 24
                radius: 14
                color: AppColors.surface
                border.color: barred ? AppColors.dangerFg : AppColors.divider
                border.width: barred ? 1.5 : 1
                Column {
                    id: cardColumn
                    x: 14; y: 12
                    width: parent.width - 28
                    spacing: 6
                    Item {
                        width: parent.width
                        height: Math.max(titleText.implicitHeight, amountText.implicitHeight)
                        VText {
                            id: titleText
                            width: parent.width - amountText.implicitWidth - 10
                            text: card.title
                            elide: Text.ElideRight
                            font.pixelSize: 14.5 * screen.s
                            font.weight: Font.DemiBold
                            color: AppColors.textPrimary
                        }
                        VText {
                            id: amountText
                            anchors.right: parent.right
                            text: card.taxable
                            font.pixelSize: 14 * screen.s
                            color: AppColors.textPrimary
                        }
                    }
                    VText {
                        width: parent.width
                        text: card.line
                        elide: Text.ElideRight
                        font.pixelSize: 12 * screen.s
                        color: AppColors.textSecondary
                    }
                    Item {
                        width: parent.width
                        height: Math.max(pillFlow.implicitHeight, taxText.implicitHeight)
                        Flow {
                            id: pillFlow
                            width: parent.width - taxText.implicitWidth - 10
                            spacing: 6
                            Repeater {
                                model: card.pills
                                delegate: BvpPhonePill {
                                    required property var modelData
                                    label: modelData.label
                                    tone: modelData.tone
                                }
                            }
                        }
                        VText {
                            id: taxText
                            anchors.right: parent.right
                            text: card.tax
                            font.pixelSize: 12.5 * screen.s
                            color: AppColors.textSecondary
                        }
                    }
                }
                VTapArea { radius: card.radius; onTapped: viewState.openDocument(card.docIndex) }
            }
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        implicitHeight: listFootBody.height
                        Column {
                            id: listFootBody
                            width: list.width - 32
                            spacing: 8
                            topPadding: 10
                            Column {
                                objectName: "gst-phone-reg-none"
                                visible: viewState.noMatch
                                width: parent.width
                                spacing: 8
                                topPadding: 24
                                bottomPadding: 24
                                WsIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "tune"; size: 32; color: AppColors.textSecondary }
                                VText {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: "No documents match"
                                    font.pixelSize: 16 * screen.s
                                    font.weight: Font.DemiBold
                                    color: AppColors.textPrimary
                                }
                                VText {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    text: "Nothing in this year's register matches these filters. Clear a filter to see more."
                                    font.pixelSize: 13.5 * screen.s
                                    color: AppColors.textSecondary
                                }
                            }
                            VText {
                                objectName: "gst-phone-reg-footer"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: viewState.footer
                                font.pixelSize: 12 * screen.s
                                color: AppColors.textSecondary
                            }
                        }
                    }
                }
            }
            footer: listFoot.component
        }
    }
}
