pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.WorkspaceKit
import Velmora.OnboardingKit
import Velmora.GstPhone

// GSTR-2A against GSTR-2B for one registration and year: the credit at risk, the statuses, the documents
// by filter and search (grouped by supplier or flat) and the sums of what is shown; a pull reads again.
Item {
    id: screen
    // Qt.callLater, called through a plain reference: the tooling takes it for a value, not a method.
    function afterEvents(f) { const later = Qt.callLater; later(f) }
    objectName: "gstPhoneCrossCheckScreen"
    property alias screenState: viewState
    property string companyGuid
    property string companyName
    property string recipientGstin
    property string fy
    property var years: []
    property var deps
    property QtObject downloadHost
    readonly property real s: AppTypography.scale

    GstPhoneCrossCheckScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState; questionView: "qrc:/Velmora/WorkspaceKit/WsConfirmDialog.qml" }
    Component.onCompleted: {
        viewState.open(screen.companyGuid, screen.recipientGstin, screen.fy, screen.years, screen.downloadHost)
        viewState.start()
    }
    Component.onDestruction: viewState.stop()

    GstPhoneReportFrame {
        anchors.fill: parent
        title: "Portal cross-check"
        pageState: viewState
        page: screen
        content: checkBody
    }

    Component {
        id: checkBody
        ListView {
            id: list
            objectName: "gst-phone-xc-list"
            model: viewState.hasRows ? viewState.items : null
            spacing: 8
            bottomMargin: 24
            leftMargin: 16
            rightMargin: 16
            boundsBehavior: Flickable.DragAndOvershootBounds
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
                            BvpPhoneEmpty {
                                objectName: "gst-phone-xc-empty"
                                visible: !viewState.hasRows
                                title: "Nothing to reconcile yet"
                                body: "Download GSTR-2A and GSTR-2B first, then come back."
                            }
                            Rectangle {
                                objectName: "gst-phone-xc-headline"
                                visible: viewState.hasRows
                                width: parent.width
                                height: head.implicitHeight + 28
                                radius: 14
                                color: AppColors.surface
                                border.color: AppColors.divider
                                Column {
                                    id: head
                                    x: 14; y: 14
                                    width: parent.width - 28
                                    spacing: 8
                                    VText {
                                        text: "INPUT CREDIT AT RISK"
                                        font.pixelSize: 11.5 * screen.s
                                        font.weight: Font.DemiBold
                                        font.letterSpacing: 0.6
                                        color: AppColors.textSecondary
                                    }
                                    VText {
                                        objectName: "gst-phone-xc-at-risk"
                                        width: parent.width
                                        elide: Text.ElideRight
                                        text: viewState.atRisk
                                        font.pixelSize: 28 * screen.s
                                        font.weight: Font.Bold
                                        color: viewState.atRiskRed ? AppColors.dangerFg : AppColors.textPrimary
                                    }
                                    VText {
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: viewState.ofTotal
                                        font.pixelSize: 13 * screen.s
                                        color: AppColors.textSecondary
                                    }
                                    VText {
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: "Tax shown in GSTR-2A that your GSTR-2B does not let you claim yet, plus documents whose values do not agree."
                                        font.pixelSize: 12.5 * screen.s
                                        color: AppColors.textSecondary
                                    }
                                    Grid {
                                        width: parent.width
                                        columns: 2
                                        spacing: 8
                                        Repeater {
                                            model: viewState.statsModel
                                            delegate: Rectangle {
                                                id: stat
                                                required property var model
                                                readonly property var modelData: ({ label: model.label, count: model.value, tax: model.detail, tone: model.tone })
                                                objectName: "gst-phone-xc-stat-" + model.lineKey.substring(model.lineKey.indexOf("|") + 1)
                                                width: (head.width - 8) / 2
                                                height: statColumn.implicitHeight + 20
                                                radius: 12
                                                color: (BvpPhoneTones.revision, BvpPhoneTones.background(modelData.tone))
                                                Column {
                                                    id: statColumn
                                                    x: 10; y: 10
                                                    width: parent.width - 20
                                                    spacing: 2
                                                    VText {
                                                        width: parent.width
                                                        elide: Text.ElideRight
                                                        text: stat.modelData.label
                                                        font.pixelSize: 12 * screen.s
                                                        font.weight: Font.DemiBold
                                                        color: (BvpPhoneTones.revision, BvpPhoneTones.text(stat.modelData.tone))
                                                    }
                                                    VText {
                                                        text: stat.modelData.count
                                                        font.pixelSize: 18 * screen.s
                                                        font.weight: Font.Bold
                                                        color: AppColors.textPrimary
                                                    }
                                                    VText {
                                                        width: parent.width
                                                        elide: Text.ElideRight
                                                        text: stat.modelData.tax
                                                        font.pixelSize: 12 * screen.s
                                                        color: AppColors.textPrimary
                                                    }
                                                }
                                            }
                                        }
                                    }
                                    Flow {
                                        width: parent.width
                                        spacing: 6
                                        Repeater {
                                            model: viewState.headlinePillsModel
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
                                visible: viewState.hasRows
                                width: parent.width
                                fieldName: "gst-phone-xc-search"
                                icon: "search"
                                hint: "Search supplier, GSTIN or invoice number"
                                text: viewState.search
                                onChanged: function (t) { viewState.search = t }
                            }
                            Flickable {
                                visible: viewState.hasRows
                                width: parent.width
                                height: chipRow.implicitHeight
                                contentWidth: chipRow.implicitWidth
                                flickableDirection: Flickable.HorizontalFlick
                                clip: true
                                Row {
                                    id: chipRow
                                    spacing: 8
                                    Repeater {
                                        model: viewState.chipsModel
                                        delegate: GstPhoneChoiceChip {
                                            id: filterChip
                                            required property var model
                                            readonly property string key: model.lineKey.substring(model.lineKey.indexOf("|") + 1)
                                            label: model.label
                                            objectName: "gst-phone-xc-filter-" + key
                                            selected: viewState.filter === key
                                            onTapped: viewState.setFilter(filterChip.key)
                                        }
                                    }
                                }
                            }
                            GstPhoneChoiceChip {
                                visible: viewState.hasRows
                                objectName: "gst-phone-xc-group"
                                label: "Group by supplier"
                                selected: viewState.grouped
                                onTapped: viewState.toggleGrouped()
                            }
                        }
                    }
                }
            }
            header: listHead.component
            delegate: Item {
                id: entry
                required property string itemKey
                required property bool header
                required property string title
                required property string amount
                required property string line
                required property var pills
                required property int rowIndex
                objectName: itemKey
                width: list.width - 32
                height: header ? groupHead.implicitHeight + 8 : cardFace.height
                Column {
                    id: groupHead
                    visible: entry.header
                    width: parent.width
                    topPadding: 8
                    spacing: 2
                    Item {
                        width: parent.width
                        height: Math.max(groupTitle.implicitHeight, groupTax.implicitHeight)
                        VText {
                            id: groupTitle
                            width: parent.width - groupTax.implicitWidth - 10
                            elide: Text.ElideRight
                            text: entry.title
                            font.pixelSize: 14.5 * screen.s
                            font.weight: Font.Bold
                            color: AppColors.textPrimary
                        }
                        VText {
                            id: groupTax
                            anchors.right: parent.right
                            text: entry.amount
                            font.pixelSize: 14 * screen.s
                            font.weight: Font.DemiBold
                            color: AppColors.textPrimary
                        }
                    }
                    VText {
                        width: parent.width
                        elide: Text.ElideRight
                        text: entry.line
                        font.pixelSize: 12 * screen.s
                        color: AppColors.textSecondary
                    }
                }
                Rectangle {
                    id: cardFace
                    visible: !entry.header
                    width: parent.width
                    height: visible ? cardColumn.implicitHeight + 24 : 0
                    radius: 14
                    color: AppColors.surface
                    border.color: AppColors.divider
                    Column {
                        id: cardColumn
                        x: 14; y: 12
                        width: parent.width - 28
                        spacing: 6
                        Item {
                            width: parent.width
                            height: Math.max(cardTitle.implicitHeight, cardTax.implicitHeight)
                            VText {
                                id: cardTitle
                                width: parent.width - cardTax.implicitWidth - 10
                                elide: Text.ElideRight
                                text: entry.title
                                font.pixelSize: 14 * screen.s
                                font.weight: Font.DemiBold
                                color: AppColors.textPrimary
                            }
                            VText {
                                id: cardTax
                                anchors.right: parent.right
                                text: entry.amount
                                font.pixelSize: 14 * screen.s
                                color: AppColors.textPrimary
                            }
                        }
                        VText {
                            width: parent.width
                            elide: Text.ElideRight
                            text: entry.line
                            font.pixelSize: 12 * screen.s
                            color: AppColors.textSecondary
                        }
                        Flow {
                            width: parent.width
                            spacing: 6
                            Repeater {
                                model: entry.pills
                                delegate: BvpPhonePill {
                                    required property var modelData
                                    label: modelData.label
                                    tone: modelData.tone
                                    purple: modelData.purple
                                }
                            }
                        }
                    }
                    VTapArea { radius: cardFace.radius; onTapped: viewState.openRow(entry.rowIndex) }
                }
            }
            ViewPart {
                id: listFoot
                sourceComponent: Component {
                    Item {
                        implicitHeight: listFootBody.height
                        Column {
                            id: listFootBody
                            visible: viewState.hasRows
                            width: list.width - 32
                            topPadding: 10
                            spacing: 8
                            VText {
                                objectName: "gst-phone-xc-none"
                                visible: viewState.noMatch
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                topPadding: 20
                                bottomPadding: 20
                                text: "No documents match this filter."
                                font.pixelSize: 14 * screen.s
                                color: AppColors.textSecondary
                            }
                            VText {
                                objectName: "gst-phone-xc-footer"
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
