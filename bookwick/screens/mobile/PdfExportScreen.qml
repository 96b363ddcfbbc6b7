pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Mobile

// The metric report's preview: the report title with "Download PDF" and "Share PDF", then the document's
// page as it prints: the title, the company, the period, the figure and the captured cards.
Item {
    id: screen
    objectName: "pdfExportScreen"
    property alias screenState: viewState
    property string companyName
    property string metric
    property var value: ({})
    property string fromYmd
    property string toYmd
    property var images: []
    readonly property real s: AppTypography.scale

    PdfExportScreenState { id: viewState }
    Component.onCompleted: {
        viewState.setShown(true)
        viewState.open({ companyName: companyName, metric: metric, value: value, fromYmd: fromYmd, toYmd: toYmd,
                         images: images })
    }
    Component.onDestruction: viewState.setShown(false)

    Rectangle { anchors.fill: parent; color: AppColors.background }

    ReportPage {
        id: frame
        anchors.fill: parent
        reportState: viewState
        statesOverBar: true
        defaultFailed: false
        loadingShown: !viewState.ready && !viewState.buildFailed
        failedShown: viewState.buildFailed
        emptyShown: false
        loadedShown: viewState.ready
        barItem: PageBar {
            title: viewState.title
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                VButton {
                    objectName: "pdf-download"
                    role: VButton.Icon
                    look: MobileLooks.mark
                    iconName: "⤓"
                    tip: "Download PDF"
                    onTapped: viewState.downloadPdf()
                }
                VButton {
                    objectName: "pdf-share"
                    role: VButton.Icon
                    look: MobileLooks.mark
                    iconName: "⇪"
                    tip: "Share PDF"
                    onTapped: viewState.sharePdf()
                }
            }
        }
        loadingContent: BusyIndicator {
            anchors.centerIn: parent
            visible: !viewState.ready && !viewState.buildFailed
            running: visible
        }
        failedContent: VText {
            objectName: "pdf-build-failed"
            visible: viewState.buildFailed
            anchors.centerIn: parent
            text: "The report could not be made."
            color: AppColors.textSecondary
            font: AppTypography.itemTitle.font
        }

        Flickable {
            id: preview
            objectName: "pdf-preview"
            visible: viewState.ready
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: page.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // The printed page is white whatever the app theme.
            Rectangle {
                id: page
                x: (preview.width - width) / 2
                y: 16
                width: Math.min(preview.width - 32, 595)
                height: pageColumn.implicitHeight + 48
                color: AppColors.printPaper
                border.width: 1
                border.color: AppColors.printEdge
                Column {
                    id: pageColumn
                    x: 24
                    y: 24
                    width: page.width - 48
                    spacing: 6
                    VText { objectName: "pdf-title"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.title; color: AppColors.printInk; font.bold: true; font.pixelSize: 20 * screen.s }
                    Rectangle { width: parent.width; height: 1; color: AppColors.printRule }
                    VText { objectName: "pdf-company"; width: parent.width; wrapMode: Text.WordWrap; text: viewState.companyName; color: AppColors.printInk; font.pixelSize: 14 * screen.s }
                    VText { objectName: "pdf-period"; text: viewState.periodText; color: AppColors.printSupport; font.pixelSize: 11 * screen.s }
                    VText { objectName: "pdf-value"; text: viewState.valueText; color: AppColors.printInk; font.bold: true; font.pixelSize: 18 * screen.s }
                    Repeater {
                        model: viewState.imageUrls
                        delegate: Image {
                            required property string modelData
                            width: pageColumn.width
                            fillMode: Image.PreserveAspectFit
                            source: modelData
                        }
                    }
                }
            }
        }
    }
}
