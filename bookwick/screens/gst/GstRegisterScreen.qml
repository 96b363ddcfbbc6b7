pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.DesktopWidgets
import Velmora.Gst

// The purchase register of one company: the summary of the filtered register, the filters, the document
// cards (each opening in place to its detail) and the footer. Everything shown comes from the state.
GstThemed {
    id: screen
    objectName: "gstRegisterScreen"
    property alias screenState: viewState
    property string companyId: ""
    property string financialYear: ""
    property string supplierGstin: ""
    readonly property real s: AppTypography.scale

    Rectangle {
        anchors.fill: parent
        color: AppColors.background
    }

    GstRegisterScreenState {
        id: viewState
        companyId: screen.companyId
        financialYear: screen.financialYear
        supplierGstin: screen.supplierGstin
        onJumpToTop: list.positionViewAtBeginning()
        onChanged: if (search.text !== viewState.searchText) search.text = viewState.searchText
    }

    Component.onCompleted: viewState.open()
    Component.onDestruction: viewState.close()

    // The app bar.
    Rectangle {
        id: bar
        objectName: "gstRegisterBar"
        width: parent.width
        height: Math.max(56, barTitle.implicitHeight + 20)
        color: AppColors.surface
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppColors.divider }
        VButton {
            id: back
            objectName: "backButton"
            role: VButton.Secondary
            look: DLooks.ghost
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "Back"
            onTapped: Navigator.back()
        }
        VText {
            id: barTitle
            anchors.left: back.right
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Purchase Register"
            color: AppColors.textPrimary
            font.pixelSize: 18 * screen.s
            font.weight: Font.DemiBold
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            VButton {
                objectName: "gstRegisterExport"
                role: VButton.Secondary
                look: DLooks.ghost
                text: "Save as JSON"
                color: AppColors.gstAccent
                onTapped: viewState.exportRegister()
            }
            VButton {
                objectName: "gstRegisterReload"
                role: VButton.Secondary
                look: DLooks.ghost
                text: "Reload"
                color: viewState.loading ? AppColors.gstMutedText : AppColors.gstAccent
                active: !(viewState.loading)
                onTapped: viewState.reload()
            }
        }
    }

    // The error view stands alone in the body.
    Column {
        objectName: "gstRegisterError"
        visible: viewState.errorText !== ""
        anchors.centerIn: body
        width: Math.min(400, body.width - 32)
        spacing: 12
        VText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "⚠"
            color: AppColors.warningFg
            font.pixelSize: 40 * screen.s
        }
        VText {
            objectName: "gstRegisterErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: viewState.errorText
            color: AppColors.textPrimary
            font.pixelSize: 14 * screen.s
        }
        RetryAction {
            objectName: "gstRegisterTryAgain"
            anchors.horizontalCenter: parent.horizontalCenter
            font.family: AppTypography.family
            font.pixelSize: 13.5 * AppTypography.scale
            font.weight: Font.DemiBold
            color: AccentScope.scoped ? AccentScope.inkColor : "white"
            fill: AccentScope.scoped ? AccentScope.color : DesktopUi.accent
            radius: 10
            padding: 16
            minHeight: 0
            height: implicitHeight + 4
            onRetried: viewState.reload()
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.bottom: footer.top
        width: parent.width
        readonly property real inner: Math.min(width - 48, 1100)
        readonly property real bodyX: (width - inner) / 2

        Column {
            id: head
            visible: viewState.errorText === ""
            x: body.bodyX
            y: 16
            width: body.inner
            spacing: 12

            // The summary of the filtered register.
            Rectangle {
                objectName: "gstRegisterSummary"
                visible: viewState.hasRegister
                width: parent.width
                height: summary.implicitHeight + 32
                radius: 16
                color: AppColors.surface
                border.color: AppColors.divider
                Column {
                    id: summary
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12
                    Rectangle {
                        objectName: "gstRegisterBanner"
                        visible: viewState.uncollapsedWarning !== ""
                        width: parent.width
                        height: visible ? bannerText.implicitHeight + 20 : 0
                        radius: 8
                        color: AppColors.iconBgRed
                        border.color: AppColors.faded(AppColors.dangerFg, 0.35)
                        VText {
                            id: bannerText
                            x: 12
                            y: 10
                            width: parent.width - 24
                            wrapMode: Text.Wrap
                            text: "⚠  " + viewState.uncollapsedWarning
                            color: AppColors.dangerFg
                            font.pixelSize: 13 * screen.s
                        }
                    }
                    Row {
                        width: parent.width
                        Repeater {
                            // Four figures, always in sight.
                            model: viewState.figures
                            Column {
                                id: columnDelegate
                                // The roles are the row's own: a row being released outlives its model entry.
                                required property var accent
                                required property var label
                                required property var value
                                width: summary.width / 4
                                spacing: 2
                                VText {
                                    text: columnDelegate.label
                                    color: AppColors.gstMutedText
                                    font.pixelSize: 11 * screen.s
                                    font.letterSpacing: 0.6
                                }
                                VText {
                                    text: columnDelegate.value
                                    color: columnDelegate.accent ? AppColors.gstAccent : AppColors.textPrimary
                                    font.pixelSize: 22 * screen.s
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                    Flow {
                        objectName: "gstRegisterTags"
                        width: parent.width
                        spacing: 6
                        Repeater {
                            // A dozen tags at most.
                            model: viewState.tags
                            DPill {
                                required property var model
                                label: model.text
                                foreground: model.color
                                background: model.ground
                                fontSize: 12
                            }
                        }
                    }
                }
            }

            // The filters.
            Row {
                width: parent.width
                spacing: 12
                Rectangle {
                    width: parent.width - year.width - 12
                    height: Math.max(40, search.implicitHeight + 8)
                    radius: 8
                    color: AppColors.surface
                    border.color: search.activeFocus ? AppColors.gstAccent : AppColors.divider
                    Canvas {
                        id: lens
                        x: 12
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        property color ink: AppColors.gstMutedText
                        onInkChanged: requestPaint()
                        onPaint: {
                            var c = getContext("2d");
                            c.reset();
                            c.strokeStyle = ink;
                            c.lineWidth = 2;
                            c.beginPath(); c.arc(6.5, 6.5, 5, 0, 2 * Math.PI); c.stroke();
                            c.beginPath(); c.moveTo(10.5, 10.5); c.lineTo(15, 15); c.stroke();
                        }
                    }
                    TextField {
                        id: search
                        objectName: "gstRegisterSearch"
                        anchors.left: lens.right
                        anchors.right: clear.left
                        anchors.verticalCenter: parent.verticalCenter
                        placeholderText: "Search supplier, GSTIN or document number"
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        font.pixelSize: 14 * screen.s
                        color: AppColors.textPrimary
                        placeholderTextColor: AppColors.gstMutedText
                        background: null
                        onTextEdited: viewState.typeSearch(text)
                    }
                    VText {
                        id: clear
                        objectName: "gstRegisterSearchClear"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        visible: search.text !== ""
                        width: visible ? implicitWidth : 0
                        text: "✕"
                        color: AppColors.gstMutedText
                        font.pixelSize: 14 * screen.s
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -6
                            onClicked: { search.text = ""; viewState.clearSearch() }
                        }
                    }
                }
                ComboBox {
                    id: year
                    objectName: "gstRegisterYear"
                    width: Math.max(150, implicitWidth)
                    height: Math.max(40, implicitHeight)
                    model: viewState.yearOptions
                    textRole: "label"
                    valueRole: "value"
                    currentIndex: viewState.yearIndex
                    font.pixelSize: 14 * screen.s
                    background: Rectangle {
                        radius: 8
                        color: AppColors.surface
                        border.color: AppColors.divider
                    }
                    contentItem: VText {
                        leftPadding: 12
                        rightPadding: year.indicator.width + 8
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                        text: year.displayText
                        color: AppColors.textPrimary
                        font: year.font
                    }
                    onActivated: function(i) { viewState.setFilter("fy", year.valueAt(i)) }
                }
            }

            DChip {
                objectName: "gstRegisterSupplierChip"
                visible: viewState.supplierChip !== ""
                label: viewState.supplierChip + "   ✕"
                tapActive: true
                onTapped: viewState.removeSupplier()
            }

            Flickable {
                width: parent.width
                height: chips.implicitHeight
                contentWidth: chips.implicitWidth
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                Row {
                    id: chips
                    spacing: 16
                    Repeater {
                        // Three groups of a few chips.
                        model: viewState.chipGroups
                        Row {
                            id: chipGroup
                            required property string label
                            required property string filter
                            required property var options
                            spacing: 6
                            VText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chipGroup.label
                                color: AppColors.gstMutedText
                                font.pixelSize: 12 * screen.s
                            }
                            Repeater {
                                model: chipGroup.options
                                DChip {
                                    required property var modelData
                                    objectName: "gstRegisterChip_" + modelData.value
                                    label: modelData.label
                                    background: modelData.selected ? AppColors.faded(AppColors.gstChosen, 0.16) : AppColors.pillBg
                                    foreground: modelData.selected ? AppColors.gstAccent : AppColors.textPrimary
                                    tapActive: true
                                    onTapped: viewState.setFilter(chipGroup.filter, modelData.value)
                                }
                            }
                        }
                    }
                    VButton {
                        objectName: "gstRegisterClear"
                        role: VButton.Secondary
                        look: DLooks.ghost
                        visible: viewState.filtersActive
                        text: "Clear"
                        padding: 10
                        verticalPadding: 4
                        onTapped: viewState.clearFilters()
                    }
                }
            }

            VText {
                objectName: "gstRegisterCaption"
                width: parent.width
                wrapMode: Text.Wrap
                text: viewState.sourceCaption
                color: AppColors.gstMutedText
                font.pixelSize: 12 * screen.s
            }
        }

        BusyIndicator {
            objectName: "gstRegisterLoading"
            visible: viewState.loading
            running: visible
            anchors.horizontalCenter: parent.horizontalCenter
            y: head.y + head.height + 40
        }

        // The empty view.
        Column {
            objectName: "gstRegisterEmpty"
            readonly property var view: viewState.emptyView
            visible: view.shown
            x: (body.width - width) / 2
            y: head.y + head.height + Math.max(24, (body.height - head.height - height) / 3)
            width: Math.min(420, body.width - 32)
            spacing: 10
            VText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: ({ "cloud-download": "☁", "folder": "▭", "filter-off": "⊘", "inbox": "▤" })[parent.view.icon] || ""
                color: AppColors.gstMutedText
                font.pixelSize: 36 * screen.s
            }
            VText {
                objectName: "gstRegisterEmptyTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: parent.view.title || ""
                color: AppColors.textPrimary
                font.pixelSize: 16 * screen.s
                font.weight: Font.DemiBold
            }
            VText {
                objectName: "gstRegisterEmptyText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: parent.view.text || ""
                color: AppColors.gstMutedText
                font.pixelSize: 13 * screen.s
            }
            VText {
                width: parent.width
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: parent.view.more || ""
                color: AppColors.gstMutedText
                font.pixelSize: 13 * screen.s
            }
            VButton {
                objectName: "gstRegisterClearFilters"
                role: VButton.Primary
                look: DLooks.primary
                visible: parent.view.clear === true
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Clear filters"
                onTapped: viewState.clearFilters()
            }
        }

        ListView {
            id: list
            objectName: "gstRegisterList"
            visible: viewState.showsList
            x: body.bodyX
            y: head.y + head.height + 12
            width: body.inner
            height: body.height - y
            clip: true
            spacing: 8
            reuseItems: true
            model: viewState.rows
            onContentYChanged: viewState.listScrolled(contentY - originY, height, contentHeight)
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        width: list.width
                        height: viewState.loadingMore ? 48 : 8
                        BusyIndicator {
                            anchors.centerIn: parent
                            visible: viewState.loadingMore
                            running: visible
                            height: 32
                        }
                    }
                }
            }
            footer: listFoot.component
            delegate: GstRegisterCard {
                width: list.width
                screenState: viewState
            }
        }
    }

    // The footer.
    Rectangle {
        id: footer
        objectName: "gstRegisterFooter"
        visible: viewState.hasRegister && viewState.errorText === ""
        anchors.bottom: parent.bottom
        width: parent.width
        height: visible ? Math.max(52, footerText.implicitHeight + 20) : 0
        color: AppColors.surface
        Rectangle { width: parent.width; height: 1; color: AppColors.divider }
        VText {
            id: footerText
            objectName: "gstRegisterFooterText"
            x: body.bodyX
            anchors.verticalCenter: parent.verticalCenter
            width: body.inner - (more.visible ? more.width + 16 : 0)
            elide: Text.ElideRight
            text: Array.from([viewState.footerCount, viewState.footerDuplicates, viewState.footerFiltered]).filter(t => t !== "").join("  ")
            color: AppColors.gstMutedText
            font.pixelSize: 13 * screen.s
        }
        VButton {
            id: more
            objectName: "gstRegisterLoadMore"
            role: VButton.Secondary
            look: DLooks.ghost
            visible: viewState.offersLoadMore
            anchors.right: parent.right
            anchors.rightMargin: body.bodyX
            anchors.verticalCenter: parent.verticalCenter
            text: "Load more"
            busy: viewState.loadingMore
            color: AppColors.gstAccent
            onTapped: viewState.loadMore()
        }
    }
}
