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
  var r : Double = 0.0
  var f : Double = 0.0
  var d : Double = 0.0
  var small : Int = 0
  var big : Int = 0
  var label : String = ""
  var note : String = ""

  init () {
    id = -1
    r = 0.0
    f = 0.0
    d = 0.0
    small = 0
    big = 0
    label = ""
    note = ""
  }

  init (id : Int) {
    self.id = id
    let dbCommand = "Select id, r, f, d, small, big, label, note From measures Where id = \(id);"
    let rows = dbRows(dbCommand, numColumns: 8)
    let s = rows[0]
    if s.isEmpty {
      self.r = 0.0
      self.f = 0.0
      self.d = 0.0
      self.small = 0
      self.big = 0
      self.label = ""
      self.note = ""
    } else {
      self.r = s[1].asDouble()
      self.f = s[2].asDouble()
      self.d = s[3].asDouble()
      self.small = s[4].asInteger()
      self.big = s[5].asInteger()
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
      self.r = 0.0
      self.f = 0.0
      self.d = 0.0
      self.small = 0
      self.big = 0
      self.label = ""
      self.note = ""
    } else {
      self.r = s[1].asDouble()
      self.f = s[2].asDouble()
      self.d = s[3].asDouble()
      self.small = s[4].asInteger()
      self.big = s[5].asInteger()
      self.label = s[6]
      self.note = s[7]
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if id == -1 {
      id = nextTableID(tableName: "measures", IDName: "id")
      let dbCommand = "insert into measures(id, r, f, d, small, big, label, note) values (\(id), \(r), \(f), \(d), \(small), \(big), '\(label.replacingOccurrences(of: "'", with: "''"))', '\(note.replacingOccurrences(of: "'", with: "''"))');"
      updateDatabase(dbCommand)
    } else {
      let dbCommand = "update measures set r = \(r), f = \(f), d = \(d), small = \(small), big = \(big), label = '\(label.replacingOccurrences(of: "'", with: "''"))', note = '\(note.replacingOccurrences(of: "'", with: "''"))' where id = \(id);"
      updateDatabase(dbCommand)
    }
  }
}