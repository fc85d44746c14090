//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// composite_key Table

class table_composite_key
{
  var a : Int = -1
  private var rowFound : Bool = false
  var b : String = ""
  var c : Double = 0.0

  init () {
    a = -1
    b = ""
    c = 0.0
  }

  init (id : Int, b : String) {
    self.a = id
    self.b = b
    let dbCommand = "Select a, b, c From composite_key Where a = \(id) and b = '\(b.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.c = 0.0
    } else {
      self.c = s[2].asDouble()
    }
  }

  func setID (id : Int, b : String) {
    self.a = id
    self.b = b
    let dbCommand = "Select a, b, c From composite_key Where a = \(id) and b = '\(b.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 3)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.c = 0.0
    } else {
      self.c = s[2].asDouble()
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      let dbCommand = "insert into composite_key(a, b, c) values (\(a), '\(b.replacingOccurrences(of: "'", with: "''"))', \(c));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      let dbCommand = "update composite_key set b = '\(b.replacingOccurrences(of: "'", with: "''"))', c = \(c) where a = \(a) and b = '\(b.replacingOccurrences(of: "'", with: "''"))';"
      updateDatabase(dbCommand)
    }
  }
}