//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// measures Table

class table_measures
{
  var id : Int = -1
  var r : String = ""
  var f : String = ""
  var d : String = ""
  var small : String = ""
  var big : String = ""
  var label : String = ""
  var note : String = ""

  init () {
    id = -1
    r = ""
    f = ""
    d = ""
    small = ""
    big = ""
    label = ""
    note = ""
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, r, f, d, small, big, label, note From measures Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 8)
    let s = rows[0]
    if s.isEmpty {
      self.r = ""
      self.f = ""
      self.d = ""
      self.small = ""
      self.big = ""
      self.label = ""
      self.note = ""
    } else {
      self.r = s[1]
      self.f = s[2]
      self.d = s[3]
      self.small = s[4]
      self.big = s[5]
      self.label = s[6]
      self.note = s[7]
    }
  }

  func setID (id : Int) {
    self.id = id
    let dbCommand = "Select id, r, f, d, small, big, label, note From measures Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 8)
    let s = rows[0]
    if s.isEmpty {
      self.r = ""
      self.f = ""
      self.d = ""
      self.small = ""
      self.big = ""
      self.label = ""
      self.note = ""
    } else {
      self.r = s[1]
      self.f = s[2]
      self.d = s[3]
      self.small = s[4]
      self.big = s[5]
      self.label = s[6]
      self.note = s[7]
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "measures", IDName: "id")
      let dbCommand = "insert into measures(id, r, f, d, small, big, label, note) values (\(id), '\(r.replacingOccurrences(of: "'", with: "''"))', '\(f.replacingOccurrences(of: "'", with: "''"))', '\(d.replacingOccurrences(of: "'", with: "''"))', '\(small.replacingOccurrences(of: "'", with: "''"))', '\(big.replacingOccurrences(of: "'", with: "''"))', '\(label.replacingOccurrences(of: "'", with: "''"))', '\(note.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update measures set r = '\(r.replacingOccurrences(of: "'", with: "''"))', f = '\(f.replacingOccurrences(of: "'", with: "''"))', d = '\(d.replacingOccurrences(of: "'", with: "''"))', small = '\(small.replacingOccurrences(of: "'", with: "''"))', big = '\(big.replacingOccurrences(of: "'", with: "''"))', label = '\(label.replacingOccurrences(of: "'", with: "''"))', note = '\(note.replacingOccurrences(of: "'", with: "''"))' where id = \(id);"
      updateDatabase(dbCommand)
    }
  }
}