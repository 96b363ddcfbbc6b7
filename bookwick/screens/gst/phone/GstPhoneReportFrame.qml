import QtQuick
import Velmora
import Velmora.OnboardingKit
import Velmora.GstPhone

// The frame of the phone GST reports: the top bar with its title, back and "What is this?", then the body
// the page's state says: loading, the year not downloaded, the refusal with its retry, or the report.
//   title; pageState (a GstPhoneReportPageState); page (the page item, handed back with a download);
//   content (the report's component).
Rectangle {
    id: frame
    property string title
    property var pageState
    property Item page
    property Component content
    readonly property int body: pageState ? pageState.body : GstPhoneReportPageState.Loading
    color: AppColors.background

    PageBar {
        id: bar
        look: OnbLooks.themedPhoneBar
        objectName: "gstPhoneTopBar"
        width: parent.width
        title: frame.title
        backShown: true
        onBackTapped: if (Navigator.depth > 1) Navigator.pop()
        trailing: BvpPhoneInfoButton {
            title: frame.pageState ? frame.pageState.infoTitle : ""
            description: frame.pageState ? frame.pageState.infoDescription : ""
            onTap: function () { frame.pageState.showInfo() }
        }
    }
    Item {
        id: area
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        BvpPhoneLoading {
            anchors.fill: parent
            visible: frame.body === GstPhoneReportPageState.Loading
        }
        BvpPhoneNotDownloaded {
            anchors.fill: parent
            visible: frame.body === GstPhoneReportPageState.NotDownloaded
            fy: frame.pageState ? frame.pageState.fy : ""
            range: frame.pageState ? frame.pageState.rangeLabel : ""
            openable: frame.pageState ? frame.pageState.yearOpenable : false
            onYearTapped: frame.pageState.pickYear()
            downloadActive: true
            onDownloadTapped: frame.pageState.download(frame.page)
        }
        BvpPhoneRefusal {
            anchors.fill: parent
            visible: frame.body === GstPhoneReportPageState.Refused
            sentence: frame.pageState ? frame.pageState.refusal : ""
            onRetried: frame.pageState.reloadRegister()
        }
        BoundLoader {
            anchors.fill: parent
            active: frame.body === GstPhoneReportPageState.Shown
            sourceComponent: frame.content
        }
    }
}
